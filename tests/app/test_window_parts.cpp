// The window's parts on their own: the order of the first moments (one new
// game, the music after the first frame or soon after the show), what the
// screen reader is told once an event is over, and the window's placement
// (its width from its height, centred, laid out once per resize, and a
// resize nested in its own layout kept to a bound). The keyboard driver is
// tested in the window (test_keys_window), where its keys meet the panels.
#include "app/Announcer.h"
#include "core/Layout.h"
#include "app/StartUp.h"
#include "app/WindowPlacement.h"
#include "script/Story.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace {

struct Heard {
    int activations = 0;
    int music = 0;
    qint64 musicAtMs = -1;  // after the start of the test
};

}  // namespace

class TestWindowParts : public QObject {
    Q_OBJECT

private slots:
    // Each event: 's' shown, 'a' activated, 'p' painting; then the event
    // loop runs for `waitMs`.
    void startUp_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<int>("activations");
        QTest::addColumn<int>("musicNotBeforeMs");
        QTest::newRow("shown and never painted") << "s" << 1 << StartUp::kMusicAtTheLatestMs;
        QTest::newRow("shown, then painted") << "sp" << 1 << 0;
        QTest::newRow("painted before any show") << "p" << 0 << 0;
        QTest::newRow("activated, then shown") << "as" << 1 << StartUp::kMusicAtTheLatestMs;
        QTest::newRow("activated again and shown again") << "asasp" << 1 << 0;
        QTest::newRow("painted at every frame") << "sppp" << 1 << 0;
    }
    void startUp()
    {
        QFETCH(QString, events);
        QFETCH(int, activations);
        QFETCH(int, musicNotBeforeMs);
        Heard heard;
        QElapsedTimer clock;
        clock.start();
        StartUp startUp([&] { ++heard.activations; },
                        [&] {
                            ++heard.music;
                            heard.musicAtMs = clock.elapsed();
                        },
                        nullptr);
        for (QChar e : events) {
            if (e == 's')
                startUp.shown();
            else if (e == 'a')
                startUp.activate();
            else
                startUp.painting();
        }
        QCOMPARE(heard.activations, activations);
        QCOMPARE(startUp.activated(), activations > 0);
        QCOMPARE(heard.music, 0);  // never inside the event that asked for it
        QTRY_COMPARE(heard.music, 1);
        QVERIFY2(heard.musicAtMs >= musicNotBeforeMs, qPrintable(QString::number(heard.musicAtMs)));
        QTest::qWait(StartUp::kMusicAtTheLatestMs + 50);
        QCOMPARE(heard.music, 1);
        QCOMPARE(heard.activations, activations);
    }

    // The changes of one event are told together once it is over and said a
    // line at a time, the score after them; whether a score is news is asked
    // then, not when it was shown: the choice phase may begin in the same
    // handler. The board's slots are said in order, an empty one in words.
    void announcerTellsOnceAfterTheEvent()
    {
        QWidget window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QList<SpokenText::Change> told;
        QStringList now;
        bool answerPhase = false;
        Announcer announcer(
            &window,
            [&](const SpokenText::Change& c, const QString& text) {
                told << c;
                now << text;
            },
            [&] { return answerPhase; }, [] { return false; });
        const auto said = [&] {
            QStringList names;
            for (QObject* o : window.findChild<QWidget*>(QStringLiteral("announcements"))->children())
                names << QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name);
            return names;
        };
        announcer.textShown(QStringLiteral("\r\nA"));
        announcer.textShown(QStringLiteral("\r\nA\r\nB▼"));
        announcer.scoreShown(QStringLiteral("10"));
        answerPhase = true;
        QVERIFY(told.isEmpty() && said().isEmpty());
        QTRY_COMPARE(told.size(), 1);
        QCOMPARE(told[0].inserted, QStringLiteral("A\nB"));
        QCOMPARE(now, QStringList{QStringLiteral("A\nB")});
        QCOMPARE(said(), (QStringList{"A", "B", "点数: 10"}));

        answerPhase = false;
        announcer.scoreShown(QStringLiteral("0"));  // a new game's score
        QTest::qWait(20);
        QCOMPARE(told.size(), 1);

        std::array<QString, kMoods> shown;
        shown.fill(story::kEmptySlot);
        shown[3] = QStringLiteral("ごめんなさい");
        announcer.boardShown(shown, QStringLiteral("5"));
        QStringList board;
        for (int n = 0; n < kMoods; ++n)
            board << QStringLiteral("%1: %2").arg(n).arg(n == 3 ? "ごめんなさい" : "未記入");
        QTRY_COMPARE(said().mid(3), board + QStringList{"点数: 5"});
    }

    void placementFromTheHeight()
    {
        QWidget w;
        int layOuts = 0;
        WindowPlacement placement(w, [&] { ++layOuts; });
        const double tpp = placement.twipsPerPixel();
        QCOMPARE(tpp, 15.0);  // Qt's offscreen screen is at 96 dpi
        placement.setHeightTw(5760);
        QCOMPARE(w.height(), 384);
        QCOMPARE(placement.HeightTw(), 5760.0);
        placement.resize();
        QCOMPARE(layOuts, 1);
        QCOMPARE(placement.WidthTw(), double(layout::windowWidthTw(5760)));
        QCOMPARE(w.width(), 512);
        const QRect screen = w.screen()->geometry();
        QCOMPARE(w.geometry().center().x(), screen.center().x());
        QVERIFY(qAbs(w.geometry().center().y() - screen.center().y()) <= 1);
    }

    // A window manager that answers every size with another would nest
    // resizes without end; three deep is as far as they go.
    void placementNestingIsBounded()
    {
        QWidget w;
        int layOuts = 0;
        WindowPlacement* placement = nullptr;
        WindowPlacement p(w, [&] {
            ++layOuts;
            placement->resize();
        });
        placement = &p;
        p.setHeightTw(6000);
        p.resize();
        QCOMPARE(layOuts, 3);
    }
};

QTEST_MAIN(TestWindowParts)
#include "test_window_parts.moc"
