// What a screen reader is told of the text area: each new line once, a new
// page or hint as a replacement, nothing for a text that came and went
// within one event, a NUL as U+FFFD, an answer's score after its hint, and
// nothing while skipping but the page the skip stops on.
#include "app/SpokenText.h"

#include <QTest>

using Change = SpokenText::Change;
// The texts shown in each event; "=N" shows the score N, "~" marks an event
// of skip mode.
using Steps = QList<QStringList>;
using Told = QList<std::optional<Change>>;

// Makes the element type of Told known to Qt's meta-type system, which the "told" column goes
// through. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<Change>)

namespace {
// Turns inserted text into spoken text: the break that joins a line to the page goes, breaks
// between lines stay, so "\nB" gives "B" and "A\nB" is unchanged.
QString said(QString lines)
{
    while (lines.startsWith('\n'))
        lines.remove(0, 1);
    return lines;
}
// An insertion with nothing removed. `at` counts characters of the readable text, breaks included:
// after "A\nB" the next line goes in at 3.
std::optional<Change> grows(int at, const QString& lines) { return Change{QString(), at, lines, said(lines)}; }
// The whole old text goes and the new one is spoken in full, even where the two share a beginning.
std::optional<Change> replaces(const QString& old, const QString& now) { return Change{old, 0, now, now}; }
// Overrides only the spoken part, for rows where it differs from the inserted text. `c` must hold
// a value, as it is dereferenced unchecked.
std::optional<Change> saying(std::optional<Change> c, const QString& what)
{
    c->said = what;
    return c;
}
const std::optional<Change> nothing;
}  // namespace

class TestSpokenText : public QObject {
    Q_OBJECT

private slots:
    void told_data()
    {
        QTest::addColumn<Steps>("events");
        QTest::addColumn<bool>("answerPhase");
        QTest::addColumn<Told>("told");

        QTest::newRow("a page line by line")
            << Steps{{"\r\nA"}, {"\r\nA\r\nB"}, {"\r\nA\r\nB\r\nC▼"}}
            << true << Told{grows(0, "A"), grows(1, "\nB"), grows(3, "\nC")};
        QTest::newRow("the next page replaces the last")
            << Steps{{"\r\nA\r\nB▼"}, {"\r\nC"}} << true << Told{grows(0, "A\nB"), replaces("A\nB", "C")};
        // The ▼ closed the page, so a shared beginning does not count as growth. With ▽, in the
        // next row, the page goes on and only "\nB" is inserted.
        QTest::newRow("a new page that begins like the old one")
            << Steps{{"\r\nようこそ▼"}, {"\r\nようこそ\r\nまた"}}
            << true << Told{grows(0, "ようこそ"), replaces("ようこそ", "ようこそ\nまた")};
        QTest::newRow("mid-page marks at interval 0")
            << Steps{{"\r\nA▽"}, {"\r\nA\r\nB▽"}} << true << Told{grows(0, "A"), grows(1, "\nB")};
        QTest::newRow("lines of one event told together")
            << Steps{{"", "\r\nA", "\r\nA\r\nB"}} << true << Told{grows(0, "A\nB")};
        QTest::newRow("a hint shown and emptied in one event")
            << Steps{{"\r\nA▼"}, {"hint", ""}} << true << Told{grows(0, "A"), replaces("A", "")};
        // Comparing old and new text would find no change here, yet the hint has to be spoken
        // again.
        QTest::newRow("the same hint again is told again")
            << Steps{{"ひま"}, {"ひま"}} << true << Told{replaces("", "ひま"), replaces("ひま", "ひま")};
        QTest::newRow("a hint that begins like the last")
            << Steps{{"hint"}, {"hint2"}} << true << Told{replaces("", "hint"), replaces("hint", "hint2")};
        QTest::newRow("an event that shows nothing") << Steps{{"\r\nA"}, {}} << true << Told{grows(0, "A"), nothing};
        QTest::newRow("empty to empty") << Steps{{""}} << true << Told{nothing};
        // The score is shown before the hint but spoken after it, and it never enters the inserted
        // text.
        QTest::newRow("an answer: the hint, then the score")
            << Steps{{"\r\nA▼"}, {"=5", "ひま"}} << true
            << Told{grows(0, "A"), saying(replaces("A", "ひま"), "ひま\n点数: 5")};
        QTest::newRow("a new game's score is not news")
            << Steps{{"=0", "", "\r\nA"}} << false << Told{grows(0, "A")};
        // The text is unchanged, but a score to speak is enough for a Change.
        QTest::newRow("a score alone") << Steps{{"=-1"}} << true << Told{Change{{}, 0, {}, "点数: -1"}};
        // Skipped events still report their edits, with nothing to say, so positions stay right.
        // The first event after the skip inserts "\nD" at 1 but speaks the whole page, "C\nD"; the
        // one after speaks "E" alone.
        QTest::newRow("silent while skipping, then the page it stops on")
            << Steps{{"~", "\r\nA"}, {"~", "\r\nA\r\nB▼"}, {"~", "\r\nC"}, {"\r\nC\r\nD"}, {"\r\nC\r\nD\r\nE"}}
            << true
            << Told{saying(grows(0, "A"), ""), saying(grows(1, "\nB"), ""), saying(replaces("A\nB", "C"), ""),
                    saying(grows(1, "\nD"), "C\nD"), grows(3, "\nE")};
        QTest::newRow("a skip that stops at a new script's first line")
            << Steps{{"~", "\r\nA▼"}, {"", "\r\nB"}} << true
            << Told{saying(grows(0, "A"), ""), replaces("A", "B")};
        QTest::newRow("a skip into the choice phase")
            << Steps{{"~", "\r\nA"}, {"hint", ""}} << true << Told{saying(grows(0, "A"), ""), replaces("A", "")};
        QTest::newRow("a NUL") << Steps{{QStringLiteral("\r\na") + QChar(0) + "b"}}
                               << true << Told{grows(0, QStringLiteral("a\uFFFDb"))};
    }
    void told()
    {
        QFETCH(Steps, events);
        QFETCH(bool, answerPhase);
        QFETCH(Told, told);
        SpokenText s;
        Told got;
        for (const QStringList& event : events) {
            bool skipping = false;
            for (const QString& shown : event) {
                if (shown == "~")
                    skipping = true;
                else if (shown.startsWith('='))
                    s.showScore(shown.mid(1));
                else
                    s.show(shown);
            }
            // Taken once per event, even an empty one, so `got` has an entry for each event.
            got << s.take(answerPhase, skipping);
        }
        QCOMPARE(got, told);
        // The last take used up what was pending, so another tells nothing.
        QVERIFY(!s.take(answerPhase));
    }

    void readable_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("readable");
        QTest::newRow("a page") << "\r\nA\r\nB▼" << "A\nB";
        // Only the mark at the end is dropped.
        QTest::newRow("a mark inside a line stays") << "\r\n▼A▼" << "▼A";
        QTest::newRow("a hint") << "hint" << "hint";
        // Built from a QChar, since a plain literal would end at the NUL and give an empty string.
        QTest::newRow("NUL") << QString(QChar(0)) << QStringLiteral("\uFFFD");
        // Three ■ in a row are put into words; the single one after them stays.
        QTest::newRow("an empty slot in a review") << "\r\nひまは ■■■。■" << "ひまは 未記入。■";
    }
    void readable()
    {
        QFETCH(QString, shown);
        QFETCH(QString, readable);
        QCOMPARE(SpokenText::readable(shown), readable);
    }
};

QTEST_MAIN(TestSpokenText)
#include "test_spoken_text.moc"
