// Starts the game: the application, the audio layer and the window.
#include "app/Fom.h"
#include "music/Mci.h"
#include "music/SdlAudioBackend.h"

#include <QApplication>
#include <chrono>

int main(int argc, char** argv)
{
    // Qt's own UNIX event dispatcher (QT_NO_GLIB=1) was measured no cheaper
    // for the 1 ms music poll than the default GLib one, so the default stays.
    QApplication app(argc, argv);
    Mci mci(makeSdlAudioBackend());
    const auto seed = static_cast<std::uint32_t>(
        std::chrono::system_clock::now().time_since_epoch().count());
    Fom window(QCoreApplication::applicationDirPath(), seed, mci);
    window.show();
    return app.exec();
}
