// Starts the game: reads the command line, then makes the application, the
// audio layer and the window.
#include "app/CommandLine.h"
#include "app/DataLocation.h"
#include "app/Desktop.h"
#include "app/Fom.h"
#include "music/AudioLoader.h"
#include "music/Mci.h"

#include <QTimer>
#include <chrono>
#include <cstdio>
#include <functional>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

int say(std::FILE* to, const QString& text, int status)
{
#ifdef Q_OS_WIN
    // A window program has no console of its own: it writes to the one it
    // was started from, in UTF-16, so that every name shows. Redirected to
    // a file or a pipe, it writes bytes as below.
    if (AttachConsole(ATTACH_PARENT_PROCESS) || GetLastError() == ERROR_ACCESS_DENIED) {
        const HANDLE h = GetStdHandle(to == stdout ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
        DWORD written = 0;
        if (WriteConsoleW(h, text.utf16(), DWORD(text.size()), &written, nullptr))
            return status;
    }
#endif
    std::fputs(text.toLocal8Bit().constData(), to);
    return status;
}

// The arguments as bytes. Windows passes argv in its 8-bit code page, which
// cannot name every folder: there they are taken wide and made UTF-8.
std::vector<QByteArray> arguments(int argc, char** argv)
{
#ifdef Q_OS_WIN
    int n = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n)) {
        std::vector<QByteArray> args;
        for (int i = 1; i < n; ++i)
            args.push_back(QString::fromWCharArray(wide[i]).toUtf8());
        LocalFree(wide);
        return args;
    }
#endif
    return std::vector<QByteArray>(argv + 1, argv + argc);
}

// Calls `then` once, as soon as the first frame of `window` has been painted,
// or a second after it was made if no frame comes (a window kept hidden).
class AfterFirstFrame : public QObject {
public:
    AfterFirstFrame(QWidget& window, std::function<void()> then) : then_(std::move(then))
    {
        window.installEventFilter(this);
        QTimer::singleShot(1000, this, [this] { run(); });
    }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && then_)
            QTimer::singleShot(0, this, [this] { run(); });  // once the frame is out
        return false;
    }

private:
    void run()
    {
        if (auto then = std::exchange(then_, nullptr))
            then();
    }
    std::function<void()> then_;
};

}  // namespace

int main(int argc, char** argv)
{
    const CommandLine options = parseCommandLine(arguments(argc, argv));
    switch (options.action) {
    case CommandLine::Action::Help:
        return say(stdout, commandLineHelp(), 0);
    case CommandLine::Action::Version:
        return say(stdout, QStringLiteral("mokero " MOKERO_VERSION "\n"), 0);
    case CommandLine::Action::Fail:
        return say(stderr, options.error + QLatin1Char('\n'), 2);
    case CommandLine::Action::Play:
        break;
    }
    const std::optional<DataLocation> program = programDataLocation();
    const std::optional<DataLocation> data = options.dataDir.isEmpty() ? program : dataLocationAt(options.dataDir);
    if (!data && !options.dataDir.isEmpty())
        return say(stderr, QStringLiteral("mokero: --data %1: no such folder\n").arg(shownFileName(options.dataDir)), 2);

    // Qt's own UNIX event dispatcher (QT_NO_GLIB=1) was measured no cheaper
    // for the 1 ms music poll than the default GLib one, so the default stays.
    const auto app = openDesktop(argc > 0 ? argv[0] : "mokero");
    // The sound output is loaded, from beside the executable, once the
    // window's first frame is on screen; the music's commands until then
    // wait for it (AudioLoader.h).
    const QString programDir = program ? program->path : QCoreApplication::applicationDirPath();
    auto deferred = std::make_unique<DeferredAudioBackend>([programDir] { return loadAudioModule(programDir); });
    DeferredAudioBackend& audio = *deferred;
    Mci mci(std::move(deferred));
    const auto seed = static_cast<std::uint32_t>(
        std::chrono::system_clock::now().time_since_epoch().count());
    Fom window(data ? data->path : QCoreApplication::applicationDirPath(), seed, mci);
    if (data)
        window.state().AppPathShown = data->shown;
    AfterFirstFrame loadAudio(window, [&audio] { audio.start(); });
    window.show();
    return app->exec();
}
