// Work per event, timed in this process with Google Benchmark: one script
// line, a whole layout pass, one picture draw, one answer. The window is the
// game's own, on Qt's offscreen platform with a 1920 x 1080 screen (unless
// QT_QPA_PLATFORM says otherwise), reading the bundled pictures, with a
// silent audio layer; nothing is painted except where a benchmark says so.
#include "app/ClickLabel.h"
#include "app/Controls.h"
#include "DataFolder.h"
#include "app/Fom.h"
#include "app/GameTimer.h"
#include "app/PicturePanel.h"
#include "music/Mci.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#ifndef MOKERO_DATA_DIR
#error "MOKERO_DATA_DIR must name the bundled data folder"
#endif

namespace {

constexpr int kScriptLines = 20000;

struct World {
    DataFolder dir;
    Mci mci;
    std::unique_ptr<Fom> fom;
    Controls ui;
};
World* world = nullptr;

// A script of one line said over and over.
void writeScript(const DataFolder& dir, const QString& name, const QString& line)
{
    dir.raw(QStringLiteral("txt/") + name + ".txt", DataFolder::scriptBytes({line}).repeated(kScriptLines));
}

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A script in skip mode, so that page ends do not hold it; started again
// (untimed) whenever it has run out.
void runScript(benchmark::State& state, const QString& name)
{
    Fom& fom = *world->fom;
    auto start = [&] {
        fom.game().TxtOpen(name);
        fom.state().PageStop = false;
    };
    start();
    for (auto _ : state) {
        if (!world->ui.PicCom->isHidden()) {
            state.PauseTiming();
            start();
            state.ResumeTiming();
        }
        fom.game().TimSayTimer();
        benchmark::DoNotOptimize(world->ui.Pic->render());  // a slot token's picture, as painted
    }
    settle(20);
}

void TxtNext_ScoreToken(benchmark::State& state) { runScript(state, QStringLiteral("score")); }
void TxtNext_SlotToken(benchmark::State& state) { runScript(state, QStringLiteral("slot")); }

// The report board is hidden, as it is at every resize but one made while
// the player looks at it: its thumbnails are decoded, and stretched only
// when the board is shown.
void LayoutPass(benchmark::State& state)
{
    Fom& fom = *world->fom;
    for (auto _ : state)
        fom.FormResize();
    settle(20);
}

// The same pass while the board is shown: its ten thumbnails stretched too.
void LayoutPassBoardShown(benchmark::State& state)
{
    Fom& fom = *world->fom;
    world->ui.PicRepBak->show();
    for (auto _ : state) {
        fom.FormResize();
        for (PicturePanel* p : world->ui.PicRep)
            benchmark::DoNotOptimize(p->render());
    }
    world->ui.PicRepBak->hide();
    settle(20);
}

void PicDraw600(benchmark::State& state)
{
    Fom& fom = *world->fom;
    // The stretch is made when the drawing is first needed: here, as the
    // next paint would.
    for (auto _ : state) {
        fom.game().PicDraw(0);
        benchmark::DoNotOptimize(world->ui.Pic->render());
    }
    settle(20);
}

void Answer(benchmark::State& state)
{
    Fom& fom = *world->fom;
    fom.game().files().close(fom.state().TxtNo);
    fom.game().TxtEnd();
    int n = 0;
    for (auto _ : state) {
        fom.game().ComClick(n++ % kMoods);
        benchmark::DoNotOptimize(world->ui.Pic->render());
    }
    settle(20);
}

// A new line in the text area and its repaint, as the screen gets it.
void LinePaint(benchmark::State& state)
{
    Fom& fom = *world->fom;
    fom.game().TxtOpen(QStringLiteral("score"));
    fom.state().PageStop = false;
    settle(20);
    for (auto _ : state) {
        fom.game().TimSayTimer();
        fom.repaint();
    }
    settle(20);
}

}  // namespace

BENCHMARK(TxtNext_ScoreToken)->Unit(benchmark::kMicrosecond);
BENCHMARK(TxtNext_SlotToken)->Unit(benchmark::kMicrosecond);
BENCHMARK(LayoutPass)->Unit(benchmark::kMillisecond);
BENCHMARK(LayoutPassBoardShown)->Unit(benchmark::kMillisecond);
BENCHMARK(PicDraw600)->Unit(benchmark::kMillisecond);
BENCHMARK(Answer)->Unit(benchmark::kMillisecond);
BENCHMARK(LinePaint)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QTemporaryDir config;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const QString json = config.filePath(QStringLiteral("screen.json"));
        QFile f(json);
        f.open(QIODevice::WriteOnly);
        f.write(R"({"windowFrameMargins": false, "screens": [{"name": "S1", "x": 0, "y": 0,
                   "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        f.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + json).toUtf8());
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    World w;
    world = &w;
    QDir data(QStringLiteral(MOKERO_DATA_DIR));
    for (const QString& name : QDir(data.filePath(QStringLiteral("img"))).entryList({QStringLiteral("*.gif")}))
        QFile::copy(data.filePath(QStringLiteral("img/") + name), w.dir.filePath(QStringLiteral("img/") + name));
    writeScript(w.dir, QStringLiteral("opn"), QStringLiteral("研究所へようこそ。"));
    writeScript(w.dir, QStringLiteral("score"), QStringLiteral("いまの点数は repten 点です。この調子で観察を続けましょう。"));
    writeScript(w.dir, QStringLiteral("slot"), QStringLiteral("ごめんなさいの顔は rep3 でした。点数は repten 点です。"));

    w.fom = std::make_unique<Fom>(w.dir.path(), 1u, w.mci);
    w.fom->setMessageBox([](const QString&) {});
    w.ui = Controls::of(*w.fom);
    w.fom->show();
    settle(500);  // shown, laid out, and the first game started

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    w.fom.reset();
    return 0;
}
