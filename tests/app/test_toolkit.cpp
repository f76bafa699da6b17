// The toolkit adapter's rules that the pacing relies on: timers that never
// fire at interval 0 and restart their count when the interval is set, and a
// label whose Click follows the press for the left and right buttons only;
// and the text area's painting: opaque, and paced to the screen's refresh.
#include "app/ClickLabel.h"
#include "app/FramePacer.h"
#include "app/GameTimer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

namespace {

// Counts a widget's paints and keeps what the last one painted.
class Paints : public QObject {
public:
    explicit Paints(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            ++count;
            if (auto* l = qobject_cast<QLabel*>(obj))
                last = l->text();
        }
        return false;
    }
    int count = 0;
    QString last;
};

// A window that fills its background, with the text area on it.
struct TextWindow {
    TextWindow()
    {
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, QColor(200, 30, 30));
        window.setPalette(pal);
        window.setAutoFillBackground(true);
        window.resize(400, 200);
        label.setGeometry(20, 100, 360, 80);
        label.setText("first");
    }
    QWidget window;
    ClickLabel label{"Lbl", &window};
};

}  // namespace

class TestToolkit : public QObject {
    Q_OBJECT

private slots:
    void timerNeverFiresAtZeroOrDisabled()
    {
        GameTimer zero("z", true, 0, nullptr);
        GameTimer off("o", false, 5, nullptr);
        QSignalSpy z(&zero, &GameTimer::Timer), o(&off, &GameTimer::Timer);
        QTest::qWait(60);
        QCOMPARE(z.count(), 0);
        QCOMPARE(o.count(), 0);
        QVERIFY(!zero.isTicking());
        off.setEnabled(true);
        QTRY_VERIFY(o.count() > 0);
    }

    // Setting the interval restarts the count; enabling a running timer does
    // not. Ticks are timed rather than counted, so a busy machine that delays
    // the test cannot make it fail: a tick may come late, never early.
    void settingIntervalRestartsCount()
    {
        GameTimer t("t", true, 400, nullptr);
        QElapsedTimer clock;
        clock.start();
        QList<qint64> ticks;
        connect(&t, &GameTimer::Timer, [&] { ticks << clock.elapsed(); });
        QTest::qWait(250);
        const qint64 reset = clock.elapsed();
        t.setInterval(400);
        t.setEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(!ticks.isEmpty() && ticks.last() > reset, 3000);
        const auto firstAfter = std::find_if(ticks.begin(), ticks.end(), [&](qint64 at) { return at > reset; });
        QVERIFY2(*firstAfter - reset >= 399, qPrintable(QString::number(*firstAfter - reset)));
    }

    // A tick's handler may skip the ticks of the next while: none comes
    // before it is over (late is fine, early never), and then the timer
    // ticks on at its interval.
    void skipForHoldsTicksBack()
    {
        GameTimer t("t", true, 1, nullptr);
        QElapsedTimer clock;
        clock.start();
        QList<qint64> ticks;
        connect(&t, &GameTimer::Timer, [&] {
            ticks << clock.nsecsElapsed();
            if (ticks.size() == 1)
                t.skipFor(300);
        });
        QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 40, 5000);
        QVERIFY2(ticks[1] - ticks[0] >= 299'000'000, qPrintable(QString::number(ticks[1] - ticks[0])));
        QVERIFY(t.isTicking());
    }

    // The schedule: each tick is due a whole number of intervals after the
    // restart, however late the previous one came; a long stall starts anew.
    void drift_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<qint64>("next");
        QTest::addColumn<double>("nowMs");  // since the restart
        QTest::addColumn<int>("delay");
        QTest::addColumn<bool>("restarted");
        QTest::newRow("on time") << 100 << qint64(2) << 100.0 << 100 << false;
        QTest::newRow("late tick: shorter wait") << 100 << qint64(2) << 130.0 << 70 << false;
        QTest::newRow("1 ms, a fraction before due") << 1 << qint64(6) << 5.3 << 1 << false;
        QTest::newRow("1 ms, behind: no wait") << 1 << qint64(6) << 6.4 << 0 << false;
        QTest::newRow("stalled: count anew") << 100 << qint64(2) << 450.0 << 100 << true;
        QTest::newRow("1 ms, a short hiccup: catch up") << 1 << qint64(6) << 15.0 << 0 << false;
        QTest::newRow("1 ms, a long stall: count anew") << 1 << qint64(6) << 40.0 << 1 << true;
    }
    void drift()
    {
        QFETCH(int, interval);
        QFETCH(qint64, next);
        QFETCH(double, nowMs);
        QFETCH(int, delay);
        QFETCH(bool, restarted);
        qint64 start = 1'000'000'000;
        const qint64 now = start + qint64(nowMs * 1e6);
        QCOMPARE(GameTimer::delayFor(start, next, interval, now), delay);
        QCOMPARE(start == now, restarted);
    }

    void labelClickRules_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("click");
        QTest::newRow("left") << int(Qt::LeftButton) << true << 1 << true;
        QTest::newRow("right") << int(Qt::RightButton) << true << 2 << true;
        QTest::newRow("middle: press only") << int(Qt::MiddleButton) << true << 4 << false;
        QTest::newRow("left released outside") << int(Qt::LeftButton) << false << 1 << false;
    }
    void labelClickRules()
    {
        QFETCH(int, button);
        QFETCH(bool, inside);
        QFETCH(int, code);
        QFETCH(bool, click);
        ClickLabel l("Lbl", nullptr);
        l.resize(100, 50);
        QStringList order;
        connect(&l, &ClickLabel::MouseDown, [&](short b) { order << "down" + QString::number(b); });
        connect(&l, &ClickLabel::Click, [&] { order << "click"; });
        const auto b = static_cast<Qt::MouseButton>(button);
        QTest::mousePress(&l, b, {}, QPoint(10, 10));
        QTest::mouseRelease(&l, b, {}, inside ? QPoint(20, 20) : QPoint(300, 20));
        QStringList want{"down" + QString::number(code)};
        if (click)
            want << "click";
        QCOMPARE(order, want);
    }

    // A new line repaints the text area alone, not the window under it, and
    // the text area shows the window's colour where there is no text.
    void labelPaintsItsBackground()
    {
        TextWindow t;
        t.label.setAutoFillBackground(false);
        t.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.window));
        Paints under(&t.window), text(&t.label);
        t.label.setText("second");
        QTRY_COMPARE(text.count, 1);
        QTest::qWait(50);
        QCOMPARE(under.count, 0);
        const QImage shot = t.window.grab().toImage();
        QCOMPARE(shot.pixelColor(t.label.geometry().bottomRight() - QPoint(2, 2)), QColor(200, 30, 30));
    }

    // Lines faster than the screen refreshes are painted once a refresh,
    // the newest last; a line after a pause is painted at once.
    void paintsAtTheRefresh()
    {
        TextWindow t;
        new FramePacer(&t.window);
        t.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.window));
        QTest::qWait(100);
        Paints p(&t.label);
        t.label.setText("after a pause");
        QCoreApplication::processEvents();
        QCOMPARE(p.count, 1);
        QCOMPARE(p.last, QStringLiteral("after a pause"));

        QElapsedTimer clock;
        clock.start();
        int lines = 0;
        while (clock.elapsed() < 200) {
            t.label.setText(QString::number(++lines));
            QTest::qWait(1);
        }
        const qint64 ms = clock.elapsed();
        QTest::qWait(100);
        const double hz = t.window.screen()->refreshRate() >= 20 ? t.window.screen()->refreshRate() : 60;
        QVERIFY2(p.count - 1 <= ms * hz / 1000 + 2, qPrintable(QStringLiteral("%1 paints for %2 lines in %3 ms")
                                                                 .arg(p.count - 1).arg(lines).arg(ms)));
        QVERIFY(p.count > 2);
        QCOMPARE(p.last, QString::number(lines));
        QCOMPARE(t.label.text(), QString::number(lines));  // the text itself at once
    }

    void labelIsPlainText()
    {
        ClickLabel l("Lbl", nullptr);
        l.setText("<b>x</b>");
        QCOMPARE(l.textFormat(), Qt::PlainText);
    }
};

QTEST_MAIN(TestToolkit)
#include "test_toolkit.moc"
