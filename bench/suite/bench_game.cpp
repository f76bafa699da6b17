// The game's window run in this process, for the figures that can only be
// taken from inside: each mode prints one line of "key value" pairs.
//
//   bench_game latency DATA_DIR [SAMPLES]
//       a left press and release on the text area at a page end, timed from
//       the press to the end of the text area's paint of the new line
//   bench_game skip DATA_DIR
//       a right click at the first page end, then lines per second to the
//       choice phase, with the cost of each tick and of each repaint
//   bench_game startup DATA_DIR
//       where the time from main() to the first line painted goes (with
//       MOKERO_BENCH_TRACE set, the window's events as they arrive)
//   bench_game cycles DATA_DIR [CYCLES]
//       resident memory at the first page and after whole game cycles
//       played as fast as the handlers allow (every line clicked); with
//       MOKERO_BENCH_TRACE set, after every cycle
//
// It runs on whatever platform Qt is given (Xvfb in the suite) with the
// real audio back end, so the music plays as in the game.
#include "app/ClickLabel.h"
#include "app/Controls.h"
#include "app/Fom.h"
#include "app/GameTimer.h"
#include "app/PicturePanel.h"
#include "music/Mci.h"
#include "music/SdlAudioBackend.h"
#include "script/LineRules.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

double rssMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

// Runs the event loop until `done` holds or `ms` pass; false on time-out.
template <typename F>
bool waitFor(F done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void pause(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The window's controls, found by name.
Controls ui(Fom& fom) { return Controls::of(fom); }

bool atPageEnd(Fom& fom) { return fom.state().LineMark == lines::kPageEnd && !ui(fom).TimSay->isTicking(); }

// Times what happens to one widget's events of one type: the handler's own
// run, and the moment it last ended.
class EventClock : public QObject {
public:
    EventClock(QObject* target, QEvent::Type type) : type_(type) { target->installEventFilter(this); }

    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() != type_ || inside_)
            return false;
        inside_ = true;
        QElapsedTimer t;
        t.start();
        obj->event(e);  // the widget's own handler, run here so that it is timed
        costs.push_back(double(t.nsecsElapsed()) / 1e6);
        inside_ = false;
        lastEnd.start();
        ++count;
        return true;
    }

    std::vector<double> costs;
    QElapsedTimer lastEnd;
    int count = 0;

private:
    QEvent::Type type_;
    bool inside_ = false;
};

QPoint textPoint(Fom& fom) { return QPoint(ui(fom).Lbl->width() / 2, ui(fom).Lbl->height() / 2); }

int latency(Fom& fom, int samples)
{
    EventClock paint(ui(fom).Lbl, QEvent::Paint);
    if (!waitFor([&] { return atPageEnd(fom); }, 10000)) {
        std::printf("error no page end\n");
        return 1;
    }
    std::vector<double> ms;
    for (int i = 0; i < samples; ++i) {
        pause(50);
        const QString before = ui(fom).Lbl->text();
        const int painted = paint.count;
        QElapsedTimer t;
        t.start();
        QTest::mousePress(ui(fom).Lbl, Qt::LeftButton, {}, textPoint(fom));
        QTest::mouseRelease(ui(fom).Lbl, Qt::LeftButton, {}, textPoint(fom));
        const bool ok = waitFor([&] { return paint.count > painted && ui(fom).Lbl->text() != before; }, 1000);
        if (!ok) {
            std::printf("error no paint after a click\n");
            return 1;
        }
        ms.push_back(double(t.nsecsElapsed() - paint.lastEnd.nsecsElapsed()) / 1e6);
        if (!waitFor([&] { return atPageEnd(fom); }, 10000)) {
            std::printf("error no page end\n");
            return 1;
        }
    }
    std::printf("latency_ms %.3f latency_p90_ms %.3f samples %d\n", median(ms), percentile(ms, 0.9), samples);
    return 0;
}

int skip(Fom& fom)
{
    if (!waitFor([&] { return atPageEnd(fom); }, 10000)) {
        std::printf("error no page end\n");
        return 1;
    }
    pause(200);
    EventClock paint(ui(fom).Lbl, QEvent::Paint);
    EventClock update(&fom, QEvent::UpdateRequest);
    std::vector<double> tickCosts;
    QElapsedTimer tick;
    int lines = 0;
    // Connected after the game's own handler, so it runs right after it.
    QObject::connect(ui(fom).TimSay, &GameTimer::Timer, &fom, [&] { ++lines; });
    QElapsedTimer t;
    t.start();
    QTest::mousePress(ui(fom).Lbl, Qt::RightButton, {}, textPoint(fom));
    QTest::mouseRelease(ui(fom).Lbl, Qt::RightButton, {}, textPoint(fom));
    ++lines;
    if (!waitFor([&] { return !ui(fom).PicCom->isHidden(); }, 120000)) {
        std::printf("error the script did not end\n");
        return 1;
    }
    const double s = double(t.nsecsElapsed()) / 1e9;
    std::printf("lines_per_s %.1f lines %d seconds %.3f paints %d paint_ms %.3f repaint_ms %.3f\n", lines / s, lines,
                s, paint.count, median(paint.costs), median(update.costs));
    return 0;
}

int cycles(Fom& fom, int count)
{
    if (!waitFor([&] { return atPageEnd(fom); }, 10000)) {
        std::printf("error no page end\n");
        return 1;
    }
    pause(300);
    const double first = rssMb();
    double peak = first;
    // One line per click, painting now and then, as fast as the handlers go.
    auto clickThrough = [&] {
        for (int n = 0; ui(fom).PicCom->isHidden(); ++n) {
            fom.game().LblMouseDown(ClickLabel::Left);
            fom.game().LblClick();
            if (n % 8 == 0)
                QCoreApplication::processEvents();
            if (n > 1000000)
                return false;
        }
        return true;
    };
    std::vector<double> after;
    for (int c = 0; c < count; ++c) {
        if (!clickThrough()) {
            std::printf("error a script never ended\n");
            return 1;
        }
        for (int a = 0; a < kMoods; ++a) {
            fom.game().ComClick((a * 7 + c) % kMoods);
            QCoreApplication::processEvents();
        }
        fom.game().ComRepSeeClick(0);
        QCoreApplication::processEvents();
        fom.game().ComRepClick();  // the review, an ending and a new game follow
        QCoreApplication::processEvents();
        after.push_back(rssMb());
        peak = std::max(peak, after.back());
        if (qEnvironmentVariableIsSet("MOKERO_BENCH_TRACE"))
            std::fprintf(stderr, "cycle %d rss %.1f\n", c + 1, after.back());
    }
    if (!clickThrough())
        return 1;
    pause(300);
    const double last = rssMb();
    const auto at = [&](int cycle) { return after.empty() ? first : after[std::min(after.size(), size_t(cycle)) - 1]; };
    std::printf("rss_first_mb %.1f rss_cycle1_mb %.1f rss_cycle10_mb %.1f rss_last_mb %.1f rss_peak_mb %.1f cycles %d\n",
                first, at(1), at(10), last, peak, count);
    return 0;
}

QElapsedTimer sinceMain;

// With MOKERO_BENCH_TRACE set, prints when the window's main events arrive.
class EventTrace : public QObject {
public:
    explicit EventTrace(QWidget& w) : on_(qEnvironmentVariableIsSet("MOKERO_BENCH_TRACE"))
    {
        if (on_)
            qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Resize: case QEvent::Show: case QEvent::Expose: case QEvent::WindowActivate:
        case QEvent::UpdateRequest: case QEvent::Paint: case QEvent::PlatformSurface: case QEvent::Timer:
            if (e->type() == QEvent::Timer && !obj->inherits("QWidget"))
                break;
            std::fprintf(stderr, "%8.2f %-20s %d\n", sinceMain.nsecsElapsed() / 1e6,
                         qPrintable(obj->objectName().isEmpty() ? QString::fromLatin1(obj->metaObject()->className())
                                                                : obj->objectName()),
                         int(e->type()));
            break;
        default: break;
        }
        return false;
    }

private:
    bool on_;
};

int startup(QApplication& app, const QString& dataDir, double appMs)
{
    QElapsedTimer t;
    t.start();
    Mci mci(makeSdlAudioBackend());
    const double mciMs = t.nsecsElapsed() / 1e6;
    t.restart();
    Fom fom(dataDir, 1u, mci);
    const double fomMs = t.nsecsElapsed() / 1e6;
    EventClock paint(ui(fom).Lbl, QEvent::Paint);
    EventTrace trace(fom);
    double activatedMs = 0, paintedMs = 0;
    int paintsBefore = 0;
    bool lineShown = false;
    t.restart();
    fom.show();
    const double showMs = t.nsecsElapsed() / 1e6;
    waitFor([&] {
        if (!activatedMs && !ui(fom).Lbl->text().isEmpty()) {
            activatedMs = sinceMain.nsecsElapsed() / 1e6;
            paintsBefore = paint.count;
        }
        if (!lineShown && activatedMs && paint.count > paintsBefore) {
            lineShown = true;
            paintedMs = sinceMain.nsecsElapsed() / 1e6;
        }
        return lineShown;
    }, 10000);
    std::printf("app_ms %.1f mci_ms %.1f fom_ms %.1f show_ms %.1f line_set_ms %.1f line_painted_ms %.1f paint_ms %.2f\n",
                appMs, mciMs, fomMs, showMs, activatedMs, paintedMs, median(paint.costs));
    Q_UNUSED(app);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    sinceMain.start();
    QApplication app(argc, argv);
    const double appMs = sinceMain.nsecsElapsed() / 1e6;
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_game latency|skip|cycles DATA_DIR [N]\n");
        return 2;
    }
    const QString mode = args[1];
    if (mode == QLatin1String("startup"))
        return startup(app, args[2], appMs);
    Mci mci(makeSdlAudioBackend());
    Fom fom(args[2], 1u, mci);
    fom.setMessageBox([](const QString& m) { std::fprintf(stderr, "message: %s\n", qPrintable(m)); });
    fom.show();
    int rc = 2;
    if (mode == QLatin1String("latency"))
        rc = latency(fom, args.size() > 3 ? args[3].toInt() : 30);
    else if (mode == QLatin1String("skip"))
        rc = skip(fom);
    else if (mode == QLatin1String("cycles"))
        rc = cycles(fom, args.size() > 3 ? args[3].toInt() : 100);
    std::fflush(stdout);
    return rc;
}
