// What the game sets for libpulse so that it writes nothing: each case is a
// machine as libpulse would find it (the environment and the files there),
// and what must be set; a desktop where a server runs keeps everything.
#include "music/PulseSettings.h"

#include <QHash>
#include <QSet>
#include <QTest>

using Settings = QList<QPair<QByteArray, QByteArray>>;

// Each row describes a whole machine as two string lists. The test body turns them into the lookup
// callbacks that pulseSettings() asks, so no row depends on the real environment or disk of the
// machine running the test.
class TestPulseSettings : public QObject {
    Q_OBJECT

private slots:
    void settings_data()
    {
        QTest::addColumn<QStringList>("env");    // NAME=value
        QTest::addColumn<QStringList>("files");  // a path ending in / is a folder
        QTest::addColumn<Settings>("want");
        const QStringList desktop{"HOME=/h", "XDG_RUNTIME_DIR=/run/u"};
        // Expected wherever a row has neither a cookie file nor PULSE_COOKIE.
        const auto cookie = qMakePair(QByteArray("PULSE_COOKIE"), QByteArray("/dev/zero"));
        const auto system = qMakePair(QByteArray("PULSE_SERVER"), QByteArray("unix:/var/run/pulse/native"));
        QTest::newRow("desktop: cookie and server there") << desktop << QStringList{"/h/.config/pulse/cookie", "/run/u/pulse/"}
                                                          << Settings{};
        QTest::newRow("desktop, a fresh home") << desktop << QStringList{"/run/u/pulse/"} << Settings{cookie};
        QTest::newRow("the old cookie") << desktop << QStringList{"/h/.pulse-cookie", "/run/u/pulse/"} << Settings{};
        QTest::newRow("cookie under XDG_CONFIG_HOME")
            << (desktop + QStringList{"XDG_CONFIG_HOME=/c"}) << QStringList{"/c/pulse/cookie", "/run/u/pulse/"}
            << Settings{};
        // XDG_RUNTIME_DIR is set, but /run/u/pulse is not among the folders: the variable alone
        // does not count as a server.
        QTest::newRow("a session, no server") << desktop << QStringList{"/h/.config/pulse/cookie"} << Settings{system};
        QTest::newRow("no session, no server") << QStringList{"HOME=/h"} << QStringList{} << Settings{cookie, system};
        // The "m1" in the folder's name is the content of /etc/machine-id, which the test body
        // gives to every row.
        QTest::newRow("no session, a server's folder")
            << QStringList{"HOME=/h"} << QStringList{"/h/.config/pulse/m1-runtime/"} << Settings{cookie};
        QTest::newRow("no HOME: the account's") << QStringList{} << QStringList{"/acct/.config/pulse/m1-runtime/"}
                                               << Settings{cookie};
        // Neither file exists here, yet nothing is expected: variables that are already set are
        // left alone.
        QTest::newRow("the player's own cookie and server")
            << QStringList{"HOME=/h", "PULSE_COOKIE=/k", "PULSE_SERVER=tcp:box"} << QStringList{} << Settings{};
        QTest::newRow("the player's own runtime folder")
            << QStringList{"HOME=/h", "PULSE_RUNTIME_PATH=/p"} << QStringList{"/h/.pulse-cookie", "/p/"} << Settings{};
        QTest::newRow("a server named in client.conf")
            << desktop << QStringList{"/h/.config/pulse/cookie", "/etc/pulse/client.conf.d/50-net.conf=default-server = tcp:box"}
            << Settings{};
        // Differs from the row above in the leading semicolon, which must keep the line from
        // counting as a server.
        QTest::newRow("a commented-out server") << desktop
                                                << QStringList{"/h/.config/pulse/cookie", "/etc/pulse/client.conf=; default-server = x"}
                                                << Settings{system};
    }
    void settings()
    {
        QFETCH(QStringList, env);
        QFETCH(QStringList, files);
        QFETCH(Settings, want);
        QHash<QByteArray, QByteArray> vars;
        // The value is everything after the first '=', so it may itself hold an '='.
        for (const QString& e : env)
            vars.insert(e.section(QLatin1Char('='), 0, 0).toUtf8(), e.section(QLatin1Char('='), 1).toUtf8());
        QSet<QString> dirs, plain;
        // The id ends in a newline, as in the real file, so "m1-runtime" is found only if the
        // newline is dropped.
        QHash<QString, QByteArray> contents{{QStringLiteral("/etc/machine-id"), "m1\n"}};
        for (const QString& f : files) {
            // Folders are stored without their slash: "/run/u/pulse/" becomes "/run/u/pulse", and
            // a lookup must ask for it in that form.
            if (f.endsWith(QLatin1Char('/')))
                dirs << f.chopped(1);
            else
                plain << f.section(QLatin1Char('='), 0, 0);
            // A file listed without '=' exists but reads as empty.
            if (f.contains(QLatin1Char('=')))
                contents.insert(f.section(QLatin1Char('='), 0, 0), f.section(QLatin1Char('='), 1).toUtf8());
        }
        PulseLookup look;
        look.env = [&](const char* name) { return vars.value(name); };
        look.isFile = [&](const QString& p) { return plain.contains(p); };
        look.isDir = [&](const QString& p) { return dirs.contains(p); };
        look.read = [&](const QString& p) { return contents.value(p); };
        // Gives full paths in no fixed order, since they come from a QSet; a row with several
        // .conf files must not depend on which is read first.
        look.confFiles = [&](const QString& dir) {
            QStringList out;
            for (const QString& p : plain)
                if (p.startsWith(dir + QLatin1Char('/')) && p.endsWith(QLatin1String(".conf")))
                    out << p;
            return out;
        };
        look.accountHome = QStringLiteral("/acct");
        look.hostName = QStringLiteral("box");
        // Lists compare in order, so the cookie must come before the server when both are set.
        QCOMPARE(pulseSettings(look), want);
    }
};

QTEST_GUILESS_MAIN(TestPulseSettings)
#include "test_pulse_settings.moc"
