// Starts the game: reads the command line, then makes the application, the
// audio layer and the window.
#include "app/CommandLine.h"
#include "app/DataLocation.h"
#include "app/Desktop.h"
#include "app/Fom.h"
#include "music/AudioLoader.h"
#include "music/Mci.h"

#include <chrono>
#include <cstdio>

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

}  // namespace

int main(int argc, char** argv)
{
#ifdef Q_OS_WIN
    // Libraries loaded from here on (Qt's plugins, the sound output and what
    // they load) are looked for in the program's folder and in System32
    // only: a DLL in the current folder, on PATH or beside a data folder is
    // never loaded in their place.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
#endif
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
    const std::optional<DataLocation> data =
        options.dataDir.isEmpty() ? programDataLocation() : dataLocationAt(options.dataDir);
    if (!data && !options.dataDir.isEmpty())
        return say(stderr, QStringLiteral("mokero: --data %1: no such folder\n").arg(shownFileName(options.dataDir)), 2);

    // Qt's own UNIX event dispatcher (QT_NO_GLIB=1) was measured no cheaper
    // for the 1 ms music poll than the default GLib one, so the default stays.
    const auto app = openDesktop(argc > 0 ? argv[0] : "mokero");
    // The sound output is loaded from beside the executable at the music's
    // first command, which comes once the window's first frame is on screen
    // (AudioLoader.h).
    const QString programDir =
        options.dataDir.isEmpty() && data ? data->path : QCoreApplication::applicationDirPath();
    Mci mci(std::make_unique<LazyAudioBackend>([programDir] { return loadAudioModule(programDir); }));
    const auto seed = static_cast<std::uint32_t>(
        std::chrono::system_clock::now().time_since_epoch().count());
    Fom window(data ? data->path : QCoreApplication::applicationDirPath(), seed, mci);
    if (data)
        window.state().AppPathShown = data->shown;
    if (!options.startScript.isEmpty())
        window.game().startAt(options.startScript);
    window.show();
    return app->exec();
}
