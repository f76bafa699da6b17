// What a screen reader is told of the text area: each new line once, a new
// page or hint as a replacement, nothing for a text that came and went
// within one event, and a NUL as U+FFFD.
#include "app/SpokenText.h"

#include <QTest>

using Change = SpokenText::Change;
using Steps = QList<QStringList>;  // the texts shown in each event
using Told = QList<std::optional<Change>>;

Q_DECLARE_METATYPE(std::optional<Change>)

namespace {
std::optional<Change> grows(int at, const QString& lines) { return Change{QString(), at, lines}; }
std::optional<Change> replaces(const QString& old, const QString& now) { return Change{old, 0, now}; }
const std::optional<Change> nothing;
}  // namespace

class TestSpokenText : public QObject {
    Q_OBJECT

private slots:
    void told_data()
    {
        QTest::addColumn<Steps>("events");
        QTest::addColumn<Told>("told");

        QTest::newRow("a page line by line")
            << Steps{{"\r\nA"}, {"\r\nA\r\nB"}, {"\r\nA\r\nB\r\nC▼"}}
            << Told{grows(0, "A"), grows(1, "\nB"), grows(3, "\nC")};
        QTest::newRow("the next page replaces the last")
            << Steps{{"\r\nA\r\nB▼"}, {"\r\nC"}} << Told{grows(0, "A\nB"), replaces("A\nB", "C")};
        QTest::newRow("a new page that begins like the old one")
            << Steps{{"\r\nようこそ▼"}, {"\r\nようこそ\r\nまた"}}
            << Told{grows(0, "ようこそ"), replaces("ようこそ", "ようこそ\nまた")};
        QTest::newRow("mid-page marks at interval 0")
            << Steps{{"\r\nA▽"}, {"\r\nA\r\nB▽"}} << Told{grows(0, "A"), grows(1, "\nB")};
        QTest::newRow("lines of one event told together")
            << Steps{{"", "\r\nA", "\r\nA\r\nB"}} << Told{grows(0, "A\nB")};
        QTest::newRow("a hint shown and emptied in one event")
            << Steps{{"\r\nA▼"}, {"hint", ""}} << Told{grows(0, "A"), replaces("A", "")};
        QTest::newRow("the same hint again is told again")
            << Steps{{"ひま"}, {"ひま"}} << Told{replaces("", "ひま"), replaces("ひま", "ひま")};
        QTest::newRow("a hint that begins like the last")
            << Steps{{"hint"}, {"hint2"}} << Told{replaces("", "hint"), replaces("hint", "hint2")};
        QTest::newRow("an event that shows nothing") << Steps{{"\r\nA"}, {}} << Told{grows(0, "A"), nothing};
        QTest::newRow("empty to empty") << Steps{{""}} << Told{nothing};
        QTest::newRow("a NUL") << Steps{{QStringLiteral("\r\na") + QChar(0) + "b"}}
                               << Told{grows(0, QStringLiteral("a\uFFFDb"))};
    }
    void told()
    {
        QFETCH(Steps, events);
        QFETCH(Told, told);
        SpokenText s;
        Told got;
        for (const QStringList& event : events) {
            for (const QString& shown : event)
                s.show(shown);
            got << s.take();
        }
        QCOMPARE(got, told);
        QVERIFY(!s.take());
    }

    void readable_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("readable");
        QTest::newRow("a page") << "\r\nA\r\nB▼" << "A\nB";
        QTest::newRow("a mark inside a line stays") << "\r\n▼A▼" << "▼A";
        QTest::newRow("a hint") << "hint" << "hint";
        QTest::newRow("NUL") << QString(QChar(0)) << QStringLiteral("\uFFFD");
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
