#include "app/Desktop.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#if defined(Q_OS_LINUX) && defined(__SANITIZE_ADDRESS__)
#include <QDir>
#include <QFile>
#include <unistd.h>
#define MOKERO_WAIT_FOR_QT_THREADS 1
#endif

namespace {

// Messages while the application object is made: kept back, so that a
// display that cannot be opened gives one line instead of the toolkit's four.
std::vector<QByteArray> heldMessages;

QString noDesktopLine()
{
    QStringList tried;
    for (const char* var : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(var))
            tried << QStringLiteral("%1=%2").arg(QLatin1String(var), qEnvironmentVariable(var));
    }
    if (tried.isEmpty())
        return QStringLiteral("mokero: needs a graphical desktop, and none is open here "
                              "(DISPLAY and WAYLAND_DISPLAY are not set)");
    return QStringLiteral("mokero: needs a graphical desktop, and none answered (%1)")
        .arg(tried.join(QStringLiteral(", ")));
}

void holdWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", noDesktopLine().toLocal8Bit().constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    heldMessages.push_back(qFormatLogMessage(type, context, message).toLocal8Bit());
}

// Qt's D-Bus clients (accessibility, the platform theme) connect to the
// session bus, and libdbus starts one when there is none: from a console,
// over ssh -X or in CI that makes ~/.dbus/ and files under XDG_RUNTIME_DIR.
// The game writes nothing, so with no bus it asks for none.
void leaveMissingSessionBus()
{
#ifdef Q_OS_UNIX
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    // A systemd user session's bus is found at this place without the variable.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (!runtime.isEmpty() && ::stat((runtime + "/bus").constData(), &st) == 0 && S_ISSOCK(st.st_mode))
        return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
#endif
}

#ifdef MOKERO_WAIT_FOR_QT_THREADS
// Sanitizer builds only. LeakSanitizer looks for leaks once exit handlers
// have run, and a Qt thread drops the last hold on its thread data in its
// own thread-exit handler, after QThread::wait() has returned. Qt's D-Bus
// manager and its thread pool are waited for in exit handlers of their own,
// so on a loaded machine the check can come before that and report the data
// (with any event still queued to the thread) as leaked. This handler,
// registered before Qt makes those threads and so run after their waits,
// lets them finish first (a second at most).
bool qtThreadRunning()
{
    const QString tasks = QStringLiteral("/proc/self/task");
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        // Qt names its threads after their class, or "Thread (pooled)".
        const QByteArray name = comm.readAll();
        if (name.startsWith('Q') || name.startsWith("Thread (pooled)"))
            return true;
    }
    return false;
}

void waitForQtThreads()
{
    for (int i = 0; i < 1000 && qtThreadRunning(); ++i)
        ::usleep(1000);
}
#endif

}  // namespace

std::unique_ptr<QApplication> openDesktop(const char* programName)
{
#ifdef MOKERO_WAIT_FOR_QT_THREADS
    std::atexit(waitForQtThreads);
#endif
    leaveMissingSessionBus();
    // Only the program's name goes to Qt: the game's own options are read
    // already, and a data folder named like a Qt option must stay a folder.
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(programName), nullptr};
    // The menu entry's name: on Wayland the desktop matches the window to its
    // entry (and icon) by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.mokero"));
    const QtMessageHandler previous = qInstallMessageHandler(holdWhileStarting);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    for (const QByteArray& line : heldMessages)
        std::fprintf(stderr, "%s\n", line.constData());
    heldMessages.clear();
    return app;
}
