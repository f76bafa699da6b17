// The script reader: line breaks as the game splits them, and code page 932
// decoding, each line on its own.
#include "DataFolder.h"
#include "core/FileNames.h"
#include "script/Cp932.h"
#include "script/FileTable.h"
#include "script/ScriptReader.h"

#include <QDir>
#include <QTest>

// Checks script reading from single bytes up to whole files. Most tests write bytes to a scratch
// folder, read them back through the script reader and compare the lines, while the decoding table
// calls the code page 932 functions directly. The later tests cover the bundled scripts, the
// search for files whose names differ in case or separators, and the numbered file table. The
// scratch folder is one member shared by the tests, so a test that uses it must write its own
// content before reading.
class TestReader : public QObject {
    Q_OBJECT

    DataFolder dir_{DataFolder::Start::Empty};

    QString write(const QByteArray& bytes) { return dir_.raw(QStringLiteral("s.txt"), bytes); }

    // A failed open returns a marker line instead of an empty list, because an empty list is the
    // right answer for a zero-byte file. The loop ends when no line is returned, not at an empty
    // line, so "\r\n\r\nx" gives "", "" and "x".
    QStringList readAll(const QByteArray& bytes)
    {
        ScriptReader r;
        if (!r.open(write(bytes)))
            return {QStringLiteral("<not opened>")};
        QStringList out;
        while (auto line = r.readLine())
            out << *line;
        return out;
    }

private slots:
    void lineBreaks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("zero bytes: no line") << QByteArray() << QStringList{};
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("last line without break") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("lone CR ends a line") << QByteArray("a\rb") << QStringList{"a", "b"};
        QTest::newRow("lone LF stays in the line") << QByteArray("a\nb\r\n") << QStringList{"a\nb"};
        // Only CR followed by LF forms a pair. Here the LF comes first, so it stays as text and
        // the CR alone ends the line.
        QTest::newRow("LF then CR") << QByteArray("a\n\rb") << QStringList{"a\n", "b"};
        QTest::newRow("empty lines") << QByteArray("\r\n\r\nx") << QStringList{"", "", "x"};
        QTest::newRow("only a break") << QByteArray("\r\n") << QStringList{""};
        // The first CR ends "a"; the second joins the LF and ends an empty line. Treating the
        // three bytes as one break would lose that line.
        QTest::newRow("CR CR LF") << QByteArray("a\r\r\n") << QStringList{"a", ""};
    }
    void lineBreaks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(readAll(bytes), lines);
    }

    // A CR LF pair split between two of the reader's 64 KiB chunks is one break.
    void breakAcrossChunks()
    {
        // 13106 lines of 5 bytes fill 65530 bytes, and "hello" takes offsets 65530 to 65534. The
        // CR therefore sits at 65535, the last byte of the first 64 KiB, and its LF opens the next
        // chunk. A reader that forgot the CR would return an extra line, making 13109 instead of
        // 13108.
        QByteArray bytes;
        for (int i = 0; i < 13106; ++i)
            bytes += "abc\r\n";
        bytes += "hello\r\ny";  // its CR is the chunk's last byte
        QCOMPARE(bytes.indexOf('\r', 65530), 65535);
        const QStringList got = readAll(bytes);
        QCOMPARE(got.size(), 13108);
        QCOMPARE(got.mid(13106), (QStringList{"hello", "y"}));
    }

    // A line longer than the limit is cut there and the rest of it skipped,
    // also when its break lies chunks away; the next line reads whole.
    void overlongLineIsCut()
    {
        const qsizetype max = ScriptReader::kMaxLineBytes;
        // The 300000 skipped bytes span more than four chunks of 64 KiB, so skipping has to carry
        // on across refills. The last line is one byte over the limit and has no break; its
        // leftover byte must not turn up as a fourth line.
        const QByteArray bytes = QByteArray(max, 'a') + QByteArray(300000, 'b') + "\r\n" + "next"
                                 + "\r\n" + QByteArray(max + 1, 'c');
        const QStringList got = readAll(bytes);
        QCOMPARE(got.size(), 3);
        QCOMPARE(got[0], QString(max, 'a'));
        QCOMPARE(got[1], QStringLiteral("next"));
        QCOMPARE(got[2], QString(max, 'c'));
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("hiragana") << QByteArray("\x82\xa0\x82\xa2") << QStringLiteral("あい");
        QTest::newRow("kanji") << QByteArray("\x8c\xa4\x8b\x86") << QStringLiteral("研究");
        QTest::newRow("NEC circled one") << QByteArray("\x87\x40") << QStringLiteral("①");
        QTest::newRow("IBM extension") << QByteArray("\xfa\x40") << QStringLiteral("ⅰ");
        QTest::newRow("half-width katakana") << QByteArray("\xb1\xdd") << QStringLiteral("ｱﾝ");
        QTest::newRow("0x5C is a backslash") << QByteArray("a\\b") << QStringLiteral("a\\b");
        QTest::newRow("tilde") << QByteArray("~") << QStringLiteral("~");
        QTest::newRow("black triangle") << QByteArray("\x81\xa5") << QStringLiteral("▼");
        // The single bytes Windows decodes though ICU's table has no such code.
        QTest::newRow("0x80") << QByteArray("a\x80z") << QStringLiteral("a\u0080z");
        QTest::newRow("0xA0") << QByteArray("\xa0") << QStringLiteral("\uF8F0");
        QTest::newRow("0xFD..0xFF") << QByteArray("\xfd\xfe\xff") << QStringLiteral("\uF8F1\uF8F2\uF8F3");
        // 0xFD cannot be a trail byte, so the lead is replaced alone and 0xFD is then decoded as a
        // single byte.
        QTest::newRow("lead before 0xFD") << QByteArray("\x82\xfd") << QStringLiteral("\uFFFD\uF8F1");
        // The two pairs are the ends of the area: 10 lead bytes with 188 trail bytes each make
        // 1880 codes, which is 0x758, so U+E000 runs to U+E757.
        QTest::newRow("user-defined area") << QByteArray("\xf0\x40\xf9\xfc") << QStringLiteral("\uE000\uE757");
        QTest::newRow("IBM extension in NEC's rows") << QByteArray("\xed\x40") << QStringLiteral("\u7E8A");
        QTest::newRow("controls as they stand") << QByteArray("\x1a\x1c\x7f") << QStringLiteral("\x1a\x1c\x7f");
        QTest::newRow("lead at end of line") << QByteArray("a\x82") << QStringLiteral("a\uFFFD");
        QTest::newRow("lead before control byte") << QByteArray("\x82\x0a") << QStringLiteral("\uFFFD\n");
        // An ASCII trail is given back as a character of its own, while the high trail in the next
        // row is swallowed with its lead, leaving one replacement for two bytes.
        QTest::newRow("unassigned pair keeps its ASCII trail")
            << QByteArray("\x85\x41") << QStringLiteral("\uFFFDA");
        QTest::newRow("unassigned pair, high trail") << QByteArray("\x85\x9f!") << QStringLiteral("\uFFFD!");
        // The length is given because the constructor would otherwise stop at the NUL.
        QTest::newRow("NUL stays") << QByteArray("a\0b", 3) << QString(QStringLiteral("a") + QChar(0) + "b");
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(cp932::decode(bytes), text);
        // Validity must agree with the decoded text: bytes are invalid exactly when a replacement
        // character appears. Private-use results such as U+F8F0 still count as valid.
        QCOMPARE(cp932::isValid(bytes), !text.contains(QChar(0xFFFD)));
    }

    // A lead byte at the end of one line must not join the first byte of the next.
    void linesDecodeOnTheirOwn()
    {
        // Decoded in one piece without the break, 0x82 0xA0 would be "あ". Split by line, the lead
        // is replaced and 0xA0 stands alone.
        QCOMPARE(readAll("\x82\r\n\xa0x"), (QStringList{"\uFFFD", "\uF8F0x"}));
    }

    // The bundled story is stored as code page 932 with CR LF, and every
    // line of it decodes without a replacement character.
    void bundledScriptsDecodeCleanly()
    {
        const QDir txt(QStringLiteral(MOKERO_DATA_DIR "/txt"));
        const QStringList names = txt.entryList({"*.txt"}, QDir::Files);
        // Guards against a wrong folder, where the loop would have nothing to check and the test
        // would still pass.
        QVERIFY(names.contains("opn.txt") && names.contains("rep.txt"));
        for (const QString& name : names) {
            QFile f(txt.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            QVERIFY2(!bytes.isEmpty(), qPrintable(name));
            QVERIFY2(bytes.endsWith("\r\n"), qPrintable(name));
            // With equal counts of CR, LF and CR LF pairs, no CR or LF can stand alone.
            QCOMPARE(bytes.count('\r'), bytes.count('\n'));
            QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
            ScriptReader r;
            QVERIFY(r.open(txt.filePath(name)));
            int no = 0;
            while (auto raw = r.readRawLine()) {
                ++no;
                QVERIFY2(cp932::isValid(*raw), qPrintable(QStringLiteral("%1:%2").arg(name).arg(no)));
            }
        }
    }

    // A data folder written on Windows: names in another case and '\' as a
    // folder separator are found, but an exact name always comes first.
    void windowsNames_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("opened");  // the file read, or "" for none
        QTest::addColumn<bool>("exact");
        const QStringList windows{"TXT/OPN.TXT", "TXT/Setumei.txt", "Common/Intro.Txt", "Img/1.GIF"};
        QTest::newRow("file and folder in capitals") << windows << "txt/opn.txt" << "TXT/OPN.TXT" << false;
        QTest::newRow("mixed case") << windows << "txt/SETUMEI.txt" << "TXT/Setumei.txt" << false;
        // With the backslashes read as separators, ".." leaves "txt" and the rest is matched
        // regardless of case.
        QTest::newRow("backslashes of a jump name")
            << windows << "txt/..\\common\\intro.txt" << "Common/Intro.Txt" << false;
        QTest::newRow("picture folder") << windows << "img/1.gif" << "Img/1.GIF" << false;
        QTest::newRow("not there in any case") << windows << "txt/rep.txt" << "" << false;
        QTest::newRow("exact name first")
            << QStringList{"txt/end0.txt", "txt/END0.TXT"} << "txt/end0.txt" << "txt/end0.txt" << true;
        QTest::newRow("exact name with a backslash in it")
            << QStringList{"txt/a\\b.txt", "txt/a/b.txt"} << "txt/a\\b.txt" << "txt/a\\b.txt" << true;
        // 'P' (0x50) sorts before 'p' (0x70), so the choice does not depend on the order in which
        // the folder lists its files.
        QTest::newRow("of two other cases, the first by character order")
            << QStringList{"txt/Opn.txt", "txt/OPN.txt"} << "txt/opn.txt" << "txt/OPN.txt" << false;
        QTest::newRow("full-width letters in another case")
            << QStringList{"txt/ＡＢ.txt"} << "txt/ａｂ.txt" << "txt/ＡＢ.txt" << false;
    }
    void windowsNames()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, asked);
        QFETCH(QString, opened);
        QFETCH(bool, exact);
        const DataFolder root(DataFolder::Start::Empty);
        // Each file holds its own name, so the bytes read show which one was opened.
        for (const QString& f : files)
            root.raw(f, f.toUtf8());
        const QString path = root.filePath(asked);
        ScriptReader r;
        QCOMPARE(r.open(path), !opened.isEmpty());
        if (opened.isEmpty()) {
            QVERIFY(!filenames::find(path));
            // Nothing was found, so there is no result whose exact flag could be read below.
            return;
        }
        // Read raw, since the content is UTF-8 and decoding it as code page 932 would garble the
        // full-width names.
        QCOMPARE(r.readRawLine(), std::optional<QByteArray>(opened.toUtf8()));
        QCOMPARE(filenames::find(path)->exact, exact);
    }

    void fileTable()
    {
        FileTable t;
        QCOMPARE(t.freeFile(), short(1));
        t.close(1);  // closing what is not open is harmless
        QVERIFY(!t.eof(1).has_value());
        // Neither failed open may occupy number 1, which the open after them uses.
        QVERIFY(!t.open(1, dir_.filePath("missing.txt")));
        QVERIFY(!t.open(1, dir_.path()));  // a folder is not a script
        QVERIFY(t.open(1, write("one")));
        QCOMPARE(t.freeFile(), short(2));
        QCOMPARE(t.eof(1), std::optional<bool>(false));
        QCOMPARE(t.lineInput(1), std::optional<QString>("one"));
        // The end is reported as soon as the last line has been taken, before another read fails.
        // A number with nothing open gives no value at all, which is distinct from false.
        QCOMPARE(t.eof(1), std::optional<bool>(true));
        QVERIFY(!t.lineInput(1).has_value());
        t.close(1);
        QCOMPARE(t.openCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestReader)
#include "test_reader.moc"
