// Start-up before the window: the options the game takes and refuses, and the
// data folder found by its bytes whatever its name's encoding, and named so
// in the game's messages.
#include "app/CommandLine.h"
#include "app/DataLocation.h"
#include "app/Fom.h"
#include "music/Mci.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using Args = std::vector<QByteArray>;
// Qt Test keeps row values as QVariant, so a type of our own must be declared as a metatype before
// addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(Args)
Q_DECLARE_METATYPE(CommandLine::Action)

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // Each option does what --help says; anything else is refused with a line
    // that names it, never taken for a folder or passed on to Qt.
    void commandLine_data()
    {
        // Each row streams its values in this column order and with exactly these types, which is
        // why empty values are spelled QByteArray() and QString(). A bare string literal is stored
        // as a QString, so it fits the error column only.
        QTest::addColumn<Args>("args");
        QTest::addColumn<CommandLine::Action>("action");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("error");
        using A = CommandLine::Action;
        QTest::newRow("nothing") << Args{} << A::Play << QByteArray() << QString();
        QTest::newRow("help") << Args{"--help"} << A::Help << QByteArray() << QString();
        QTest::newRow("-h") << Args{"-h"} << A::Help << QByteArray() << QString();
        QTest::newRow("version") << Args{"--version"} << A::Version << QByteArray() << QString();
        // Asking for both is no error: the help given first is kept when --version follows.
        QTest::newRow("help wins") << Args{"--help", "--version"} << A::Help << QByteArray() << QString();
        QTest::newRow("data") << Args{"--data", "my story"} << A::Play << QByteArray("my story") << QString();
        // Only the first '=' separates the option from its value, so "--data=a=b" gives "a=b".
        QTest::newRow("data=") << Args{"--data=a=b"} << A::Play << QByteArray("a=b") << QString();
        // The word after --data is its value even when it starts with a dash; it is not looked up
        // as an option.
        QTest::newRow("data like an option") << Args{"--data", "-reverse"} << A::Play << QByteArray("-reverse")
                                             << QString();
        // Not valid UTF-8: the folder must come through as the same four bytes, which a detour
        // through QString could lose.
        QTest::newRow("data bytes") << Args{"--data", "\x97\x56\x82\xd4"} << A::Play
                                    << QByteArray("\x97\x56\x82\xd4") << QString();
        QTest::newRow("last data wins") << Args{"--data", "a", "--data", "b"} << A::Play << QByteArray("b")
                                        << QString();
        QTest::newRow("data missing") << Args{"--data"} << A::Fail << QByteArray() << "--data needs a folder";
        QTest::newRow("data empty") << Args{"--data="} << A::Fail << QByteArray() << "--data needs a folder";
        QTest::newRow("unknown") << Args{"--fullscreen"} << A::Fail << QByteArray()
                                 << "unknown option '--fullscreen'";
        // The message must name "-platform", the first word refused, and not "offscreen" after it.
        QTest::newRow("Qt's own") << Args{"-platform", "offscreen"} << A::Fail << QByteArray()
                                  << "unknown option '-platform'";
        // --help does not end the reading of the arguments: a bad option after it still turns the
        // result into Fail.
        QTest::newRow("after help") << Args{"--help", "-x"} << A::Fail << QByteArray() << "unknown option '-x'";
        QTest::newRow("a bare word") << Args{"story"} << A::Fail << QByteArray() << "unexpected argument 'story'";
        QTest::newRow("a lone dash") << Args{"-"} << A::Fail << QByteArray() << "unexpected argument '-'";
        // After "--" even "--help" is a plain argument, and plain arguments are refused.
        QTest::newRow("after --") << Args{"--", "--help"} << A::Fail << QByteArray()
                                  << "unexpected argument '--help'";
    }
    void commandLine()
    {
        QFETCH(Args, args);
        QFETCH(CommandLine::Action, action);
        QFETCH(QByteArray, data);
        QFETCH(QString, error);
        const CommandLine c = parseCommandLine(args);
        QCOMPARE(c.action, action);
        QCOMPARE(c.dataDir, data);
        // An empty expected text is contained in any message, so this alone proves nothing for the
        // rows that should succeed; the last comparison makes error and no error agree.
        QVERIFY2(c.error.contains(error), qPrintable(c.error));
        QVERIFY(!c.error.contains(QLatin1Char('\n')));
        QCOMPARE(c.error.isEmpty(), error.isEmpty());
    }

    // --start names the script the first game begins with; absent, nothing changes.
    void startScript_data()
    {
        QTest::addColumn<Args>("args");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("error");
        QTest::newRow("absent") << Args{"--data", "d"} << QString() << QString();
        QTest::newRow("a name") << Args{"--data", "d", "--start", "end0"} << "end0" << QString();
        QTest::newRow("=") << Args{"--start=end1"} << "end1" << QString();
        // The ending is dropped, so "rep.txt" and "rep" name the same script.
        QTest::newRow("the file's name") << Args{"--start", "rep.txt"} << "rep" << QString();
        QTest::newRow("missing") << Args{"--start"} << QString() << "--start needs a script name";
        QTest::newRow("empty") << Args{"--start="} << QString() << "--start needs a script name";
    }
    void startScript()
    {
        QFETCH(Args, args);
        QFETCH(QString, start);
        QFETCH(QString, error);
        const CommandLine c = parseCommandLine(args);
        // The rows have no action column: an expected error means Fail, none means Play.
        QCOMPARE(c.action, error.isEmpty() ? CommandLine::Action::Play : CommandLine::Action::Fail);
        QCOMPARE(c.startScript, start);
        QVERIFY2(c.error.contains(error), qPrintable(c.error));
    }

    void help()
    {
        QVERIFY(commandLineHelp().contains(QStringLiteral("--data DATAFOLDER")));
        QVERIFY(commandLineHelp().contains(QStringLiteral("--start NAME")));
    }

    // A name the player can read, whatever bytes the folder's name holds.
    void shownName_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("utf-8") << QByteArray("/home/a/遊ぶ game") << QStringLiteral("/home/a/遊ぶ game");
        // 0x97 cannot begin a UTF-8 character, so these bytes are read as Shift_JIS and give the
        // same name as the row above.
        QTest::newRow("shift_jis") << QByteArray("/home/a/\x97\x56\x82\xd4 game")
                                   << QStringLiteral("/home/a/遊ぶ game");
        // The second byte of 表 is 0x5c, the ASCII backslash; it must be read as half of the
        // character, not as a character of its own.
        QTest::newRow("shift_jis with 0x5c") << QByteArray("/x/\x95\x5c") << QStringLiteral("/x/表");
        // 0xe9 opens a longer character in both encodings and nothing follows it, so neither fits
        // and the one bad byte is shown as U+FFFD.
        QTest::newRow("neither") << QByteArray("/x/caf\xe9") << QStringLiteral("/x/caf\ufffd");
    }
    void shownName()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QCOMPARE(shownFileName(bytes), shown);
    }

    // The game opens files below the path it is given; a folder named in
    // Shift_JIS bytes, which Qt's text file names cannot spell, still opens.
    void folderByBytes_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("utf-8") << QByteArray("遊ぶ game");
        QTest::newRow("shift_jis") << QByteArray("\x97\x56\x82\xd4 game");
        QTest::newRow("latin-1") << QByteArray("caf\xe9");
    }
    void folderByBytes()
    {
        QFETCH(QByteArray, name);
        QTemporaryDir tmp;
        // The path is joined as bytes and the folders are made with POSIX calls, because a QString
        // could not hold every one of these names. The file system must accept such names too.
        const QByteArray folder = QFile::encodeName(tmp.path()) + '/' + name;
        QVERIFY(::mkdir(folder.constData(), 0700) == 0);
        QVERIFY(::mkdir((folder + "/txt").constData(), 0700) == 0);
        {
            // Binary mode keeps the CR LF as written, and closing the file flushes it before Qt
            // reads it below.
            FILE* f = std::fopen((folder + "/txt/opn.txt").constData(), "wb");
            QVERIFY(f);
            std::fputs("first line\r\n", f);
            std::fclose(f);
        }
        const auto found = dataLocationAt(folder);
        QVERIFY(found);
        // Opening through QFile is the point: found->path has to be text that Qt can turn into a
        // working path, even where the folder's own name is not.
        QFile opn(found->path + QStringLiteral("/txt/opn.txt"));
        QVERIFY2(opn.open(QIODevice::ReadOnly), qPrintable(found->path));
        QCOMPARE(opn.readLine(), QByteArray("first line\r\n"));
        QCOMPARE(found->shown, shownFileName(folder));
        ::unlink((folder + "/txt/opn.txt").constData());
        ::rmdir((folder + "/txt").constData());
        ::rmdir(folder.constData());
    }

    // A script that cannot be started is named with the folder's own name,
    // not with the way the game reaches the folder.
    void messageNamesTheFolder()
    {
        QTemporaryDir tmp;
        const QByteArray folder = QFile::encodeName(tmp.path()) + "/\x97\x56\x82\xd4";
        QVERIFY(::mkdir(folder.constData(), 0700) == 0);
        const auto found = dataLocationAt(folder);
        QVERIFY(found);
        // If the two were equal, the message below would read the same whichever one it was built
        // from.
        QVERIFY(found->path != found->shown);
        Mci mci;
        QStringList messages;
        {
            // The folder is left empty, so the first script cannot be opened. The inner scope
            // destroys the window before the folder, the recorded messages and mci go.
            Fom fom(found->path, 1, mci);
            // Both the recorder and the shown name must be in place before FormActivate, which
            // tries to start the script and reports the failure.
            fom.setMessageBox([&](const QString& m) { messages << m; });
            fom.state().AppPathShown = found->shown;
            fom.FormActivate();
        }
        ::rmdir(folder.constData());
        // Comparing the whole list also checks that the failure is reported just once.
        QCOMPARE(messages, QStringList{tmp.path() + QStringLiteral("/遊ぶ/txt/opn.txt not found")});
    }

    void notAFolder()
    {
        QTemporaryDir tmp;
        QVERIFY(!dataLocationAt(QFile::encodeName(tmp.filePath(QStringLiteral("missing")))));
        QFile file(tmp.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // This path exists but is a plain file, so existence alone must not be enough.
        QVERIFY(!dataLocationAt(QFile::encodeName(file.fileName())));
    }

    // The game's own folder: where the running executable really lies.
    void programFolder()
    {
        const auto found = programDataLocation();
        QVERIFY(found);
        // Both sides are resolved to canonical paths, so links or a different spelling of the same
        // folder do not matter.
        QCOMPARE(QDir(found->path).canonicalPath(), QDir(QCoreApplication::applicationDirPath()).canonicalPath());
    }
};

// The macro creates the application object before the tests run; the Fom window and
// applicationDirPath both need it.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"
