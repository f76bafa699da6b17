// Starts the game: the application, the audio layer and the window.
#include "app/Fom.h"
#include "music/Mci.h"
#include "music/SdlAudioBackend.h"

#include <QApplication>
#include <chrono>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Mci mci(makeSdlAudioBackend());
    const auto seed = static_cast<std::uint32_t>(
        std::chrono::system_clock::now().time_since_epoch().count());
    Fom window(QCoreApplication::applicationDirPath(), seed, mci);
    window.show();
    return app.exec();
}
