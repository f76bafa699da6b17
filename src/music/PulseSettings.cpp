/*
 * Decides which environment variables keep libpulse from writing files, and on Linux sets them.
 * pulseSettings asks about the system only through the PulseLookup it is given, so it can be run
 * on made-up answers; quietPulse fills one from the real system and applies the result. The cookie
 * and the server are decided separately, so either, both or neither may be set. quietPulse has to
 * run before libpulse reads its environment, which is why the sound back end calls it in its
 * constructor.
 */
#include "music/PulseSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

// The system-wide server, which libpulse tries after the user's own.
constexpr const char* kSystemSocket = "unix:/var/run/pulse/native";

QString configHome(const PulseLookup& look, const QString& home)
{
    const QByteArray xdg = look.env("XDG_CONFIG_HOME");
    return xdg.isEmpty() ? home + QStringLiteral("/.config") : QString::fromLocal8Bit(xdg);
}

// The first file with any content wins, and the host name stands in when neither has one. The id
// becomes part of a folder name, so the line end that closes the file has to be trimmed off.
QString machineId(const PulseLookup& look)
{
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        const QByteArray id = look.read(QLatin1String(path)).trimmed();
        if (!id.isEmpty())
            return QString::fromLatin1(id);
    }
    return look.hostName;
}

// A client configuration that names a server: libpulse then never looks for
// one of the user's own.
bool namesAServer(const PulseLookup& look, const QString& home, const QString& config)
{
    QStringList files;
    const QByteArray own = look.env("PULSE_CLIENTCONFIG");
    if (!own.isEmpty()) {
        // A configuration named by the player replaces the whole list; the usual places are then
        // not read.
        files << QString::fromLocal8Bit(own);
    } else {
        files << home + QStringLiteral("/.pulse/client.conf") << config + QStringLiteral("/pulse/client.conf")
              << QStringLiteral("/etc/pulse/client.conf");
        files << look.confFiles(QStringLiteral("/etc/pulse/client.conf.d"));
    }
    // Only white space may come before the key, so a line commented out with ; or # does not
    // count.
    static const QRegularExpression line(QStringLiteral("^\\s*default-server\\s*=\\s*\\S"),
                                         QRegularExpression::MultilineOption);
    for (const QString& f : files)
        if (line.match(QString::fromUtf8(look.read(f))).hasMatch())
            return true;
    return false;
}

}  // namespace

QList<QPair<QByteArray, QByteArray>> pulseSettings(const PulseLookup& look)
{
    QList<QPair<QByteArray, QByteArray>> out;
    const QByteArray homeVar = look.env("HOME");
    const QString home = homeVar.isEmpty() ? look.accountHome : QString::fromLocal8Bit(homeVar);
    const QString config = configHome(look, home);
    // One cookie in any of the three places is enough to leave the variable alone.
    if (look.env("PULSE_COOKIE").isEmpty() && !look.isFile(config + QStringLiteral("/pulse/cookie"))
        && !look.isFile(home + QStringLiteral("/.pulse-cookie")))
        out.append(qMakePair(QByteArray("PULSE_COOKIE"), QByteArray("/dev/zero")));
    if (look.env("PULSE_SERVER").isEmpty()) {
        // The folder where the user's own server would be, from the most specific setting to the
        // least: with XDG_RUNTIME_DIR at /run/user/1000 and no PULSE_RUNTIME_PATH it is
        // /run/user/1000/pulse.
        QString runtime = QString::fromLocal8Bit(look.env("PULSE_RUNTIME_PATH"));
        if (runtime.isEmpty()) {
            const QByteArray xdg = look.env("XDG_RUNTIME_DIR");
            runtime = !xdg.isEmpty() ? QString::fromLocal8Bit(xdg) + QStringLiteral("/pulse")
                                     : config + QStringLiteral("/pulse/") + machineId(look) + QStringLiteral("-runtime");
        }
        // The folder is tested first, so the configuration files are read only when it does not
        // exist.
        if (!look.isDir(runtime) && !namesAServer(look, home, config))
            out.append(qMakePair(QByteArray("PULSE_SERVER"), QByteArray(kSystemSocket)));
    }
    return out;
}

void quietPulse()
{
#if defined(Q_OS_LINUX)
    PulseLookup look;
    look.env = [](const char* name) { return qgetenv(name); };
    look.isFile = [](const QString& p) { return QFileInfo(p).isFile(); };
    look.isDir = [](const QString& p) { return QFileInfo(p).isDir(); };
    look.read = [](const QString& p) {
        // A file that cannot be opened reads as empty, which the callers take as "no id" or "names
        // no server".
        QFile f(p);
        // Small files only: a configuration or an id.
        return f.open(QIODevice::ReadOnly) ? f.read(1 << 16) : QByteArray();
    };
    look.confFiles = [](const QString& dir) {
        QStringList out;
        for (const QFileInfo& f : QDir(dir).entryInfoList({QStringLiteral("*.conf")}, QDir::Files, QDir::Name))
            out << f.filePath();
        return out;
    };
    // The entry lies in storage that a later call may overwrite, so the path is copied at once. An
    // account without an entry gives null and leaves accountHome empty.
    if (const passwd* pw = getpwuid(getuid()))
        look.accountHome = QString::fromLocal8Bit(pw->pw_dir);
    look.hostName = QSysInfo::machineHostName();
    // The list is complete before the first variable is set, so one setting cannot sway the
    // decision on the next.
    for (const auto& [name, value] : pulseSettings(look))
        qputenv(name.constData(), value);
#endif
}
