// The entry point of the sound output when the game loads it as a module
// (see AudioLoader.h): the one symbol the game looks up.
#include "music/SdlAudioBackend.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT AudioBackend* mokeroMakeAudioBackend()
{
    return makeSdlAudioBackend().release();
}
