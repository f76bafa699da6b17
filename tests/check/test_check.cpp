// The data-folder checker: each fault an author can make is found at the
// right file and line, and nothing is reported for a folder the game plays
// without trouble; the command line keeps its exit codes and output form.
#include "DataFolder.h"
#include "check/DataCheck.h"
#include "script/ScriptReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using Files = QMap<QString, QByteArray>;  // path in the folder → bytes; null deletes

namespace {

// Script text as the game stores it: Shift_JIS, every line ended by CR LF;
// "|" separates the lines here.
QByteArray sjis(const QString& text) { return DataFolder::scriptBytes(text.split(u'|')); }

// The smallest GIF: one white pixel.
const QByteArray kGif = QByteArray::fromHex(
    "47494638376101000100810000ffffff0000000000000000002c000000000100010000080400010404003b");

// The smallest GIF with its logical screen claimed to be w x h.
QByteArray gifClaiming(int w, int h)
{
    // Detaches a copy, so kGif itself stays as it is. A GIF header holds the screen width in bytes
    // 6 and 7 and the height in bytes 8 and 9, low byte first: 60000 is 0xEA60, stored as 60 EA.
    // Sizes from 0 to 65535 fit. The image inside keeps its one pixel, so a huge picture is
    // claimed without its data.
    QByteArray g = kGif;
    g[6] = char(w & 0xff);
    g[7] = char(w >> 8);
    g[8] = char(h & 0xff);
    g[9] = char(h >> 8);
    return g;
}

// A WAV file of 8-bit mono samples at 8 kHz: `frames` of silence, in the
// format `tag`; "fmt " or "data" left out when asked, "RIFX" for big-endian.
QByteArray wav(int frames, quint16 tag = 1, QByteArray riff = "RIFF", bool fmt = true, bool data = true)
{
    // Writes the low `n` bytes of `v`, lowest first, as RIFF numbers are stored: le(8000, 4) gives
    // 40 1F 00 00.
    auto le = [](quint32 v, int n) {
        QByteArray b;
        for (int i = 0; i < n; ++i)
            b.append(char((v >> (8 * i)) & 0xff));
        return b;
    };
    QByteArray body = "WAVE";
    // The fields after the chunk size are format tag, channels, sample rate, bytes per second,
    // bytes per frame and bits per sample. Only the tag varies; the rest describes 8-bit mono
    // whatever the tag says.
    if (fmt)
        body += "fmt " + le(16, 4) + le(tag, 2) + le(1, 2) + le(8000, 4) + le(8000, 4) + le(1, 2) + le(8, 2);
    // 8-bit samples are unsigned, so silence is the midpoint 0x80 and not 0. The callers ask for
    // 1600 or 4 frames, even counts, so the chunk needs no pad byte.
    if (data)
        body += "data" + le(quint32(frames), 4) + QByteArray(frames, char(0x80));
    // The size counts everything after itself, "WAVE" included: wav(1600) gives 4 + 24 + 8 + 1600
    // = 1636. Passing "RIFX" changes these four letters only; the numbers stay low byte first.
    return riff + le(quint32(body.size()), 4) + body;
}

// A data folder the game plays without trouble.
Files playable()
{
    Files f;
    f["txt/opn.txt"] = sjis("ようこそ研究所へ。");
    // ">jdg" is what makes both endings reachable: without this script, end0 and end1 are reported
    // as never reached.
    f["txt/rep.txt"] = sjis("ひまのときは rep0|点数は repten|>jdg");
    f["txt/end0.txt"] = sjis("合格です。|>end");
    f["txt/end1.txt"] = sjis("不合格です。|>end");
    f["img/ttl.gif"] = kGif;
    for (int n = 0; n <= 9; ++n) {
        f[QStringLiteral("img/%1.gif").arg(n)] = kGif;
        f[QStringLiteral("img/%1m.gif").arg(n)] = kGif;
    }
    f["bgm.wav"] = wav(1600);  // 0.2 s
    return f;
}

// The playable folder as a Windows author may send it: every name in other
// capitals, a script saved as UTF-8, a jump with backslashes, a novel's
// paragraph as one line, lines that look like directives and a picture of
// transparent pixels. As a change to the playable folder: its files go.
Files fromWindows()
{
    Files f;
    // A null value tells writeFolder to delete the file. Starting from playable()'s own keys keeps
    // this right when a file is added there.
    for (const QString& name : playable().keys())
        f[name] = QByteArray();
    f["TXT/OPN.TXT"] = QByteArray("ようこそ、もけろ研究所へ。\r\n>ive setumei\r\n");  // UTF-8
    f["TXT/Setumei.txt"] = sjis(QStringLiteral("説明します。|Tugi|＞ive rep|%1|>ive ..\\common\\intro")
                                    .arg(QStringLiteral("吾輩は猫である。名前はまだ無い。").repeated(60)));
    f["Common/Intro.TXT"] = sjis("はじめに|tsugi");
    f["TXT/REP.TXT"] = sjis("点数は repten|>jdg");
    f["TXT/End0.txt"] = sjis("合格|>end");
    f["TXT/End1.txt"] = sjis("不合格|>end");
    f["IMG/TTL.GIF"] = kGif;
    for (int n = 0; n <= 9; ++n) {
        f[QStringLiteral("IMG/%1.GIF").arg(n)] = kGif;
        f[QStringLiteral("IMG/%1M.GIF").arg(n)] = kGif;
    }
    // The inserted block marks a palette colour as transparent. It has to stand before the image
    // it applies to, and such blocks belong to GIF89a, hence the changed signature.
    f["IMG/7.GIF"] = QByteArray(kGif).replace(0, 6, "GIF89a").insert(25, QByteArray::fromHex("21f9040100000000"));
    f["BGM.WAV"] = wav(1600);
    return f;
}

void writeFolder(const DataFolder& folder, const Files& files)
{
    for (auto it = files.begin(); it != files.end(); ++it) {
        // Null and empty differ here: `{}` in a row is null and deletes the file, while "" is not
        // null and writes a file of zero bytes. Testing isEmpty() instead would turn the zero-byte
        // rows into missing-file rows.
        if (it.value().isNull()) {
            const QString path = folder.filePath(it.key());
            QFile::remove(path);
            // rmdir fails on a folder that still holds something, so a row that deletes one script
            // leaves "txt" in place. For "bgm.wav" the parent is the data folder itself, which
            // stays for the same reason.
            QDir().rmdir(QFileInfo(path).path());  // once empty: "txt" beside "TXT" hides it
            continue;
        }
        folder.raw(it.key(), it.value());
    }
}

}  // namespace

// Tests the checker at two levels: findings() calls datacheck::check in this process and compares
// single messages, while the command tests run the built program and look at its exit status and
// output. Qt Test calls each "_data" slot first, then the slot of the same name once per row. Each
// run that changes files builds its own folder, so rows don't depend on one another. The last test
// leaves the checker aside and compares the bundled scripts with their sources.
class TestCheck : public QObject {
    Q_OBJECT

private slots:
    // Each row changes the playable folder; `expected` lists the findings as
    // "file:line word", the word being one the message must hold, after
    // "warning: " for a warning.
    void findings_data()
    {
        QTest::addColumn<Files>("change");
        QTest::addColumn<QStringList>("expected");

        // The base of all other rows: if this one fails, expect the same extra findings in most of
        // them.
        QTest::newRow("playable folder") << Files{} << QStringList{};
        // The endings are listed too because only the review's ">jdg" led to them. Expected
        // findings stand in the order of the report, by file name and then by line, not by cause.
        QTest::newRow("missing review script")
            << Files{{"txt/rep.txt", {}}}
            << QStringList{"txt/end0.txt:0 never", "txt/end1.txt:0 never", "txt/rep.txt:0 missing"};
        QTest::newRow("zero-byte script is missing to the game")
            << Files{{"txt/end1.txt", ""}} << QStringList{"txt/end1.txt:0 empty"};
        QTest::newRow("jump to a missing script")
            << Files{{"txt/opn.txt", sjis("説明します。|>ive help")}}
            << QStringList{"txt/opn.txt:2 exist"};
        // The game looks for "help " with the blank, so help.txt is never reached and the one
        // mistake gives two findings.
        QTest::newRow("jump name keeps its trailing blank")
            << Files{{"txt/opn.txt", sjis("説明します。|>ive help ")}, {"txt/help.txt", sjis("ヘルプ")}}
            << QStringList{"txt/help.txt:0 never", "txt/opn.txt:2 exist"};
        // The name starts at the sixth character whatever the fifth is, so ">ive:help" opens
        // help.txt just as ">ive help" would.
        QTest::newRow("fifth character is skipped, not the name")
            << Files{{"txt/opn.txt", sjis(">ive:help")}, {"txt/help.txt", sjis("ヘルプ")}} << QStringList{};
        QTest::newRow("jump to an empty script")
            << Files{{"txt/opn.txt", sjis("説明します。|>ive help")}, {"txt/help.txt", ""}}
            << QStringList{"txt/help.txt:0 empty", "txt/opn.txt:2 empty"};
        QTest::newRow("jump out of the script folder: the game follows it")
            << Files{{"txt/opn.txt", sjis("a|>ive ../x")}, {"x.txt", sjis("x")}}
            << QStringList{"txt/opn.txt:2 warning: out"};
        // The warning about leaving the folder doesn't replace the check that the target exists;
        // both are reported on the same line.
        QTest::newRow("jump out of the script folder to nothing")
            << Files{{"txt/opn.txt", sjis("a|>ive ../gone")}}
            << QStringList{"txt/opn.txt:2 warning: out", "txt/opn.txt:2 exist"};
        QTest::newRow("jump from outside the script folder is checked")
            << Files{{"txt/opn.txt", sjis("a|>ive ../x")}, {"x.txt", sjis("x|>ive gone")}}
            << QStringList{"txt/opn.txt:2 warning: out", "x.txt:2 exist"};
        // The length is given because the text holds a NUL, at which a plain conversion would
        // stop: 3 bytes for the first line, 9 for ">ive help", then the NUL, "x" and CR LF make
        // 16.
        QTest::newRow("jump name holding a NUL")
            << Files{{"txt/opn.txt", QByteArray("a\r\n>ive help\0x\r\n", 16)}, {"txt/help.txt", sjis("x")}}
            << QStringList{"txt/help.txt:0 never", "txt/opn.txt:2 NUL"};
        // "rep3" in the name stands for what the player recorded in slot 3, so the target is known
        // only in play. A script that such a name can spell counts as reached, and the spellings
        // without a file are not reported.
        QTest::newRow("jump named by the player reaches what it can spell")
            << Files{{"txt/opn.txt", sjis("a|>ive krep3")}, {"txt/kひま.txt", sjis("ひま")}} << QStringList{};
        // Being named by some jump isn't enough: a script must be reachable from those the game
        // opens itself. Here "old" leads to "older", but nothing leads to "old".
        QTest::newRow("script no jump leads to, and the one it leads to")
            << Files{{"txt/old.txt", sjis(">ive older")}, {"txt/older.txt", sjis("昔の話")}}
            << QStringList{"txt/old.txt:0 never", "txt/older.txt:0 never"};
        QTest::newRow("jump from an unreached script is still checked")
            << Files{{"txt/old.txt", sjis(">ive gone")}}
            << QStringList{"txt/old.txt:0 never", "txt/old.txt:1 exist"};
        QTest::newRow("names in another case, as a folder from Windows has them")
            << Files{{"txt/opn.txt", {}}, {"txt/OPN.TXT", sjis("ようこそ")}, {"img/1.gif", {}},
                     {"img/1.GIF", kGif}, {"bgm.wav", {}}, {"BGM.WAV", wav(1600)}}
            << QStringList{"BGM.WAV:0 warning: another case", "img/1.GIF:0 warning: another case",
                           "txt/OPN.TXT:0 warning: another case"};
        // Backslash and case are told in one message, since both concern how the same name was
        // matched.
        QTest::newRow("backslashes in a jump name")
            << Files{{"txt/opn.txt", sjis("a|>ive ..\\common\\intro")}, {"common/Intro.txt", sjis("x")}}
            << QStringList{"txt/opn.txt:2 warning: out", "txt/opn.txt:2 warning: '\\' taken as a folder separator, in another case"};
        // Capitals sort before small letters, which gives the order BGM, Common, IMG, TXT. The
        // case warnings of the pictures are gathered into one: the title and two sets of ten make
        // 21 files, so TTL.GIF is reported with "20 other pictures".
        QTest::newRow("a folder from Windows, every new finding in one run")
            << fromWindows()
            << QStringList{"BGM.WAV:0 warning: another case",
                           "Common/Intro.TXT:2 warning: looks like \"tugi\"",
                           "IMG/7.GIF:0 warning: fully transparent",
                           "IMG/TTL.GIF:0 warning: so are 20 other pictures",
                           "TXT/End0.txt:0 warning: another case",
                           "TXT/End1.txt:0 warning: another case",
                           "TXT/OPN.TXT:0 written in UTF-8",
                           "TXT/OPN.TXT:0 warning: another case",
                           "TXT/OPN.TXT:2 warning: \">ive setumei\": found only",
                           "TXT/REP.TXT:0 warning: another case",
                           "TXT/Setumei.txt:2 warning: looks like \"tugi\"",
                           "TXT/Setumei.txt:3 warning: looks like \">ive\"",
                           "TXT/Setumei.txt:4 the rest of the line is cut off",
                           "TXT/Setumei.txt:5 warning: out of the txt folder",
                           "TXT/Setumei.txt:5 warning: '\\' taken as a folder separator"};
        // The bytes are put in after encoding, because sjis() starts from text and this pair
        // stands for no character there.
        QTest::newRow("invalid byte")
            << Files{{"txt/opn.txt", sjis("よし|ab").replace("ab", "a\x85\x40")}}
            << QStringList{"txt/opn.txt:2 0x85"};
        QTest::newRow("lone LF inside a line")
            << Files{{"txt/opn.txt", QByteArray("one\ntwo\r\n")}} << QStringList{"txt/opn.txt:1 LF"};
        QTest::newRow("whole file with LF ends is one line")
            << Files{{"txt/rep.txt", QByteArray("rep0\nrepten\n>jdg\n")}}
            << QStringList{"txt/end0.txt:0 never", "txt/end1.txt:0 never", "txt/rep.txt:1 LF"};
        QTest::newRow("lines after the script is left")
            << Files{{"txt/end0.txt", sjis("合格|>end||おまけ")}} << QStringList{"txt/end0.txt:4 never"};
        QTest::newRow("lines after an end line")
            << Files{{"txt/opn.txt", sjis("a|tugi|b")}} << QStringList{"txt/opn.txt:3 never"};
        QTest::newRow("directive written as text: blanks, capitals, full width, one letter off")
            << Files{{"txt/end1.txt", sjis("残念|　>end")},
                     {"txt/end0.txt", sjis("合格|>END")},
                     {"txt/opn.txt", sjis("a|Tugi|tsugi|＞ive setumei|>ibe setumei|tug of war|b")}}
            << QStringList{"txt/end0.txt:2 warning: looks like \">end\"", "txt/end1.txt:2 warning: looks like \">end\"",
                           "txt/opn.txt:2 warning: looks like \"tugi\"", "txt/opn.txt:3 warning: looks like \"tugi\"",
                           "txt/opn.txt:4 warning: looks like \">ive\"", "txt/opn.txt:5 warning: looks like \">ive\""};
        QTest::newRow("a novel's paragraph as one line")
            << Files{{"txt/opn.txt", sjis(QStringLiteral("吾輩は猫である。名前はまだ無い。").repeated(60))}}
            << QStringList{"txt/opn.txt:1 the rest of the line is cut off"};
        QTest::newRow("a page taller than the text area, of lines that fit")
            << Files{{"txt/opn.txt", sjis(QStringLiteral("|%1|%1|%1|%1").arg(QString(140, u'あ')))}}
            << QStringList{"txt/opn.txt:5 the page that ends here"};
        QTest::newRow("script saved as UTF-8: one finding, not one a byte")
            << Files{{"txt/opn.txt", QByteArray("ようこそ\r\n研究所へ\r\n")}}
            << QStringList{"txt/opn.txt:0 written in UTF-8; the game reads Shift_JIS"};
        QTest::newRow("UTF-8 with a byte order mark and LF line ends")
            << Files{{"txt/opn.txt", QByteArray("\xef\xbb\xbfようこそ\n研究所へ\n")}}
            << QStringList{"txt/opn.txt:0 written in UTF-8, with a byte order mark", "txt/opn.txt:1 lone LF"};
        // The eight UTF-16 units make 16 bytes. They are taken in the machine's own byte order,
        // which agrees with the FF FE mark on a little-endian machine. fromRawData doesn't copy,
        // but joining it to the mark does.
        QTest::newRow("script saved as UTF-16")
            << Files{{"txt/opn.txt", QByteArray("\xff\xfe") + QByteArray::fromRawData(reinterpret_cast<const char*>(u"よう\r\nこそ\r\n"), 16)}}
            << QStringList{"txt/opn.txt:0 written in UTF-16"};
        QTest::newRow("Shift_JIS after a byte order mark")
            << Files{{"txt/end0.txt", QByteArray("\xef\xbb\xbf") + sjis(">end")}}
            << QStringList{"txt/end0.txt:1 byte order mark"};
        QTest::newRow("\">game\" is shown, not obeyed")
            << Files{{"txt/opn.txt", sjis("a|>game start")}} << QStringList{"txt/opn.txt:2 shows"};
        // A blank line doesn't count as showing something, so the leading one does not break the
        // loop.
        QTest::newRow("script that jumps to itself at once")
            << Files{{"txt/opn.txt", sjis("|>ive opn")}} << QStringList{"txt/opn.txt:2 never shows"};
        // The circle is rep, end0, opn and back to rep. end1 still shows text, so only passing
        // leads through it silently forever. The circle is reported once, not for each script in
        // it.
        QTest::newRow("silent loop through the ending and a new game")
            << Files{{"txt/rep.txt", sjis(">jdg")}, {"txt/end0.txt", sjis(">end")}, {"txt/opn.txt", sjis(">ive rep")}}
            << QStringList{"txt/end0.txt:1 never shows"};
        QTest::newRow("a shown line breaks the loop")
            << Files{{"txt/opn.txt", sjis("もう一度|>ive opn")}} << QStringList{};
        QTest::newRow("missing thumbnail, broken picture, no music")
            << Files{{"img/3m.gif", {}}, {"img/5.gif", "GIF89a garbage"}, {"bgm.wav", {}}}
            << QStringList{"bgm.wav:0 missing", "img/3m.gif:0 missing", "img/5.gif:0 decoded"};
        QTest::newRow("music that is not a wave file")
            << Files{{"bgm.wav", "ID3 not a wave"}} << QStringList{"bgm.wav:0 cannot play"};
        QTest::newRow("music without a fmt chunk")
            << Files{{"bgm.wav", wav(1600, 1, "RIFF", false)}} << QStringList{"bgm.wav:0 cannot play"};
        QTest::newRow("music without a data chunk")
            << Files{{"bgm.wav", wav(1600, 1, "RIFF", true, false)}} << QStringList{"bgm.wav:0 cannot play"};
        QTest::newRow("GSM 6.10 music") << Files{{"bgm.wav", wav(1600, 0x31)}} << QStringList{"bgm.wav:0 cannot play"};
        QTest::newRow("big-endian music") << Files{{"bgm.wav", wav(1600, 1, "RIFX")}} << QStringList{"bgm.wav:0 cannot play"};
        // Four frames at 8 kHz last half a millisecond; the file is well formed, so its length
        // alone is the fault.
        QTest::newRow("music with no sound to hear") << Files{{"bgm.wav", wav(4)}} << QStringList{"bgm.wav:0 cannot play"};
        QTest::newRow("picture larger than the game shows")
            << Files{{"img/ttl.gif", gifClaiming(60000, 60000)}, {"img/4.gif", gifClaiming(8192, 8192)}}
            << QStringList{"img/4.gif:0 more than its", "img/ttl.gif:0 60000 x 60000"};
        QTest::newRow("picture of transparent pixels only")
            << Files{{"img/7.gif", QByteArray(kGif).replace(0, 6, "GIF89a").insert(25, QByteArray::fromHex("21f90401000000" "00"))}}
            << QStringList{"img/7.gif:0 warning: fully transparent"};
        // Byte 35 lies past the header and the image's description, so the size can still be read
        // and the failure comes only when the pixels are decoded.
        QTest::newRow("first image cannot be decoded")
            << Files{{"img/2.gif", QByteArray(kGif).replace(35, 1, "\xff")}} << QStringList{"img/2.gif:0 first image"};
    }
    void findings()
    {
        QFETCH(Files, change);
        QFETCH(QStringList, expected);
        const DataFolder dir(DataFolder::Start::Empty);
        writeFolder(dir, playable());
        // Must follow the playable folder, since a change overwrites or deletes files already
        // written.
        writeFolder(dir, change);

        const datacheck::Report report = datacheck::check(dir.path());
        QVERIFY(report.readable);
        QStringList places, messages;
        // Both lists are filled in step, so index i means the same finding in each.
        for (const auto& f : report.findings) {
            places << QStringLiteral("%1:%2").arg(f.file).arg(f.line);
            messages << f.message;
        }
        QStringList wantPlaces;
        // The place is everything up to the first blank, so a row can't expect a finding in a file
        // whose name holds a blank.
        for (const QString& e : expected)
            wantPlaces << e.section(u' ', 0, 0);
        // Comparing the whole list first also fixes the number of findings: on a mismatch the test
        // returns here, and the loop below can index the report by the expected rows.
        QCOMPARE(places, wantPlaces);
        for (int i = 0; i < expected.size(); ++i) {
            QString word = expected[i].section(u' ', 1);
            // Read before the prefix is removed, because remove() changes `word` itself. A row
            // without the prefix demands an error: "warning: out" needs a warning holding "out",
            // "exist" a finding that isn't one.
            const bool warning = word.startsWith(QStringLiteral("warning: "));
            QCOMPARE(report.findings[i].warning, warning);
            QVERIFY2(messages[i].contains(word.remove(QStringLiteral("warning: "))), qPrintable(messages[i]));
        }
    }

    // The command itself, on the bundled data folder, on the broken folder
    // kept beside this test, and on a folder that is not there.
    void command_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("places");
        QTest::addColumn<QString>("error");  // what stderr says, for status 2
        QTest::newRow("bundled data") << QStringLiteral(DATA_DIR) << 0 << QStringList{} << QString();
        // "txt/end1.txt:0" stands twice because two findings share that place; the list is
        // compared with its duplicates.
        QTest::newRow("broken fixture")
            << QStringLiteral(BROKEN_DIR) << 1
            << QStringList{"bgm.wav:0",      "img/0m.gif:0",   "img/1m.gif:0",   "img/2m.gif:0",
                           "img/3m.gif:0",   "img/4m.gif:0",   "img/5m.gif:0",   "img/6m.gif:0",
                           "img/7m.gif:0",   "img/8m.gif:0",   "img/9m.gif:0",   "img/ttl.gif:0",
                           "txt/end0.txt:0", "txt/end1.txt:0", "txt/end1.txt:0", "txt/lost.txt:0",
                           "txt/opn.txt:3",  "txt/opn.txt:4",  "txt/opn.txt:6",  "txt/rep.txt:2",
                           "txt/side.txt:1"}
            << QString();
        QTest::newRow("no such folder")
            << QStringLiteral(BROKEN_DIR "/nowhere") << 2 << QStringList{} << QStringLiteral("no such folder");
        // The trailing slash checks that the folder is recognised with one. The line break at the
        // end of the expected text pins the suggested path, so nothing may follow BROKEN_DIR.
        QTest::newRow("the txt folder instead of its data folder")
            << QStringLiteral(BROKEN_DIR "/txt/") << 2 << QStringList{}
            << QStringLiteral("txt/ is the data folder's txt folder: give the data folder that holds it, " BROKEN_DIR "\n");
        // The option travels in the folder column because the command gets that column as its only
        // argument.
        QTest::newRow("an unknown option") << QStringLiteral("-x") << 2 << QStringList{}
                                           << QStringLiteral("mokero-check: unknown option '-x'\n");
    }
    void command()
    {
        QFETCH(QString, folder);
        QFETCH(int, exitCode);
        QFETCH(QStringList, places);
        QFETCH(QString, error);
        QProcess p;
        p.start(QStringLiteral(MOKERO_CHECK), {folder});
        // Also false when the program could not be started, so a missing binary fails here and not
        // as a wrong exit code.
        QVERIFY(p.waitForFinished(30000));
        // After a crash the exit code means nothing, so this comes before it is compared.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QCOMPARE(p.exitCode(), exitCode);
        if (exitCode == 2) {
            const QString said = QString::fromUtf8(p.readAllStandardError());
            QVERIFY2(said.contains(error), qPrintable(said));
        }

        // Every line is "FOLDER/file:line: message".
        const QRegularExpression form(QStringLiteral("^%1/(.+):(\\d+): \\S.*$")
                                          .arg(QRegularExpression::escape(folder)));
        QStringList got;
        // Skipping empty parts drops the piece after the last line break. With status 2 the rows
        // expect no places, so anything printed to standard output then fails the test.
        for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
            const auto m = form.match(line);
            QVERIFY2(m.hasMatch(), qPrintable(line));
            got << m.captured(1) + u':' + m.captured(2);
        }
        QCOMPARE(got, places);
    }

    // A warning is printed as one, and leaves the exit status at 0.
    void warningsKeepExitStatus()
    {
        const DataFolder dir(DataFolder::Start::Empty);
        writeFolder(dir, playable());
        // The target exists and is reached by the jump, so leaving the script folder is the only
        // thing to report.
        writeFolder(dir, {{"txt/opn.txt", sjis("a|>ive ../common/x")}, {"common/x.txt", sjis("x")}});
        QProcess p;
        p.start(QStringLiteral(MOKERO_CHECK), {dir.path()});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(out.startsWith(dir.path() + QStringLiteral("/txt/opn.txt:2: warning: ")), qPrintable(out));
        // One line break means one finding: the warning checked above stands alone.
        QCOMPARE(out.count(u'\n'), 1);
    }

    // The bundled scripts are what their UTF-8 sources say, read back the way
    // the game reads them: guards against a source edited without remaking
    // the scripts, and against a character the two code tables map apart.
    void bundledScriptsMatchTheirSources()
    {
        const QDir story(QStringLiteral(STORY_DIR));
        const QDir txt(QStringLiteral(DATA_DIR "/txt"));
        const QStringList sources = story.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
        // Both lists are sorted by name, so this proves that the same files exist on both sides
        // before they are compared one by one.
        QCOMPARE(txt.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name), sources);
        for (const QString& name : sources) {
            QFile src(story.filePath(name));
            QVERIFY(src.open(QIODevice::ReadOnly));
            QStringList lines = QString::fromUtf8(src.readAll()).split(u'\n');
            // Removes one empty piece only: "a\n\n" splits into "a", "" and "", and the blank
            // second line has to survive. An empty source becomes an empty list.
            if (!lines.isEmpty() && lines.last().isEmpty())
                lines.removeLast();  // the break after the last line
            ScriptReader reader;
            QVERIFY(reader.open(txt.filePath(name)));
            QStringList got;
            // The loop tests whether a line was returned, not whether it holds text, so blank
            // lines are kept and compared.
            while (const auto line = reader.readLine())
                got << *line;
            QCOMPARE(got, lines);
        }
    }
};

// The .moc file is included after this because a class with Q_OBJECT is defined in a source file,
// where its generated code needs the full class.
QTEST_MAIN(TestCheck)
#include "test_check.moc"
