// What the music costs while the game sits idle at a page end, and how long
// the silence lasts each time it starts again.
//
// Each measurement runs in a child process of its own, so that the whole
// process's CPU time is counted (SDL's audio thread included) and so that
// Qt's event dispatcher can be chosen before the application exists:
//   bare:   a window of the game's size with a bare 1 ms timer, no music
//   silent: the game's window on a silent audio layer
//   music:  the game's window with the music looping through SDL
// under Qt's GLib dispatcher and under its own UNIX one (QT_NO_GLIB=1).
// The output goes to SDL's disk driver at real-time pace; the music is a
// 2-second noise loop in the format of the game's bgm.wav, whose every play
// can be found whole in the capture.
//
//   bench_music [--runs N] [--seconds S]
#include "WavFixture.h"
#include "app/ClickLabel.h"
#include "app/Controls.h"
#include "app/Fom.h"
#include "app/GameTimer.h"
#include "app/PicturePanel.h"
#include "music/Mci.h"
#include "music/SdlAudioBackend.h"
#include "music/WavStream.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kLoopRate = 22050;  // the game's bgm.wav: 16-bit mono, 22.05 kHz
constexpr double kLoopSeconds = 2.0;
constexpr int kOutRate = 48000;   // the back end's output: 16-bit stereo
constexpr int kSettleMs = 1500;   // the first page is shown and waits by then

double cpuSeconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double median(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void writeNoiseLoop(const QString& path)
{
    writeFile(path, wavFile(noisePcm(int(kLoopRate * kLoopSeconds), 1, 12345), kLoopRate, 1));
}

// The silences at each restart in a capture, in milliseconds: where each
// whole play of `wav` lies is found from the play as the back end's decoder
// makes it (its fades included), and the gaps are what lies between.
QList<double> restartGaps(const QString& capture, const QString& wav)
{
    QFile f(capture);
    auto file = std::make_unique<QFile>(wav);
    if (!f.open(QIODevice::ReadOnly) || !file->open(QIODevice::ReadOnly))
        return {};
    auto stream = WavStream::open(std::move(file), AudioFormat{kOutRate, 2});
    if (!stream)
        return {};
    QByteArray play;
    std::vector<std::int16_t> buf(2 * 4096);
    while (!stream->atEnd()) {
        const int n = stream->read(buf.data(), 4096);
        play.append(reinterpret_cast<const char*>(buf.data()), n * 4);
    }
    const QByteArray raw = f.readAll();
    const qsizetype frames = play.size() / 4;
    QList<qsizetype> at;
    for (qsizetype i = raw.indexOf(play); i >= 0; i = raw.indexOf(play, i + 1))
        if (i % 4 == 0)
            at << i / 4;
    QList<double> gaps;
    for (qsizetype i = 1; i < at.size(); ++i)
        gaps << double(at[i] - at[i - 1] - frames) * 1000.0 / kOutRate;
    return gaps;
}

// ---- the child: one measurement ----

int child(const QString& variant, const QString& appDir, int seconds, int argc, char** argv)
{
    QApplication app(argc, argv);
    std::unique_ptr<Mci> mci;
    std::unique_ptr<QWidget> window;
    int ticks = 0;
    if (variant == QLatin1String("bare")) {
        window = std::make_unique<QWidget>();
        window->setFixedSize(681, 458);
        auto* timer = new QTimer(window.get());
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, window.get(), [&ticks] { ++ticks; });
        timer->start(1);
    }
    // Making the window opens and starts the music (and the audio device).
    QElapsedTimer making;
    making.start();
    if (!window) {
        mci = variant == QLatin1String("music") ? std::make_unique<Mci>(makeSdlAudioBackend())
                                                : std::make_unique<Mci>();
        auto fom = std::make_unique<Fom>(appDir, 1u, *mci);
        QObject::connect(Controls::of(*fom).BgmTim, &GameTimer::Timer, fom.get(), [&ticks] { ++ticks; });
        window = std::move(fom);
    }
    const double makeMs = making.nsecsElapsed() / 1e6;
    window->show();

    double cpu0 = 0, main0 = 0;
    int ticks0 = 0;
    QElapsedTimer wall;
    QTimer::singleShot(kSettleMs, [&] {
        cpu0 = cpuSeconds();
        main0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        ticks0 = ticks;
        wall.start();
    });
    QTimer::singleShot(kSettleMs + seconds * 1000, [&] {
        const double elapsed = wall.nsecsElapsed() / 1e9;
        std::printf("cpu %.6f main %.6f make %.3f ticks %.1f dispatcher %s\n", (cpuSeconds() - cpu0) / elapsed,
                    (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - main0) / elapsed, makeMs, (ticks - ticks0) / elapsed,
                    QAbstractEventDispatcher::instance()->metaObject()->className());
        std::fflush(stdout);
        app.quit();
    });
    const int rc = app.exec();
    window.reset();
    mci.reset();  // closes the device: the capture is complete
    return rc;
}

// ---- the parent: runs the children and reports ----

struct Sample {
    double cpu = 0, main = 0, makeMs = 0, ticks = 0;
    QString dispatcher;
};

Sample runChild(const QString& self, const QString& variant, bool noGlib, const QString& appDir,
                const QString& capture, int seconds)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("QT_NO_GLIB"));
    if (noGlib)
        env.insert(QStringLiteral("QT_NO_GLIB"), QStringLiteral("1"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
    env.insert(QStringLiteral("SDL_DISKAUDIOFILE"), capture);
    env.remove(QStringLiteral("SDL_DISKAUDIODELAY"));  // real-time pace
    p.setProcessEnvironment(env);
    p.setStandardErrorFile(QProcess::nullDevice());  // Qt's notes about the offscreen platform
    p.start(self, {QStringLiteral("--child"), variant, appDir, QString::number(seconds)});
    p.waitForFinished(-1);
    const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
    Sample s;
    if (f.size() >= 10) {
        s.cpu = f[1].toDouble();
        s.main = f[3].toDouble();
        s.makeMs = f[5].toDouble();
        s.ticks = f[7].toDouble();
        s.dispatcher = QString::fromLatin1(f[9]);
    }
    return s;
}

int parent(int runs, int seconds, int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString appDir = dir.path();
    for (const char* sub : {"txt", "img"})
        QFile::link(QStringLiteral(MOKERO_DATA_DIR "/") + QLatin1String(sub), dir.filePath(QLatin1String(sub)));
    writeNoiseLoop(dir.filePath(QStringLiteral("bgm.wav")));
    const QString capture = dir.filePath(QStringLiteral("capture.raw"));
    const QString self = QCoreApplication::applicationFilePath();
    const QStringList variants{QStringLiteral("bare"), QStringLiteral("silent"), QStringLiteral("music")};

    std::printf("%d runs of %d s each; medians. CPU is the whole process's, in %% of one core.\n\n", runs,
                seconds);
    std::printf("%-11s %-24s %9s %9s %9s %7s %7s\n", "dispatcher", "", "bare", "silent", "music",
                "/bare", "/silent");
    QList<double> gaps;
    double musicCpu[2] = {};
    for (int noGlib = 0; noGlib < 2; ++noGlib) {
        QHash<QString, QList<double>> cpu, mainThread, ticks, making;
        QString name;
        for (int r = 0; r < runs; ++r) {
            for (const QString& v : variants) {
                QFile::remove(capture);
                const Sample s = runChild(self, v, noGlib, appDir, capture, seconds);
                cpu[v] << s.cpu * 100;
                mainThread[v] << s.main * 100;
                ticks[v] << s.ticks;
                making[v] << s.makeMs;
                name = s.dispatcher;
                if (v == QLatin1String("music"))
                    gaps << restartGaps(capture, dir.filePath(QStringLiteral("bgm.wav")));
            }
        }
        musicCpu[noGlib] = median(cpu[QStringLiteral("music")]);
        const double bare = median(cpu[QStringLiteral("bare")]), silent = median(cpu[QStringLiteral("silent")]);
        std::printf("%-11s %-24s %8.2f%% %8.2f%% %8.2f%% %6.2fx %6.2fx\n", noGlib ? "QT_NO_GLIB" : "default",
                    qPrintable(name), bare, silent, musicCpu[noGlib], musicCpu[noGlib] / bare,
                    musicCpu[noGlib] / silent);
        std::printf("%-11s %-24s %8.2f%% %8.2f%% %8.2f%%\n", "", "of which the UI thread",
                    median(mainThread[QStringLiteral("bare")]), median(mainThread[QStringLiteral("silent")]),
                    median(mainThread[QStringLiteral("music")]));
        std::printf("%-11s %-24s %9s %7.1fms %7.1fms\n", "", "window made (start-up)", "",
                    median(making[QStringLiteral("silent")]), median(making[QStringLiteral("music")]));
        const double tb = median(ticks[QStringLiteral("bare")]), ts = median(ticks[QStringLiteral("silent")]),
                     tm = median(ticks[QStringLiteral("music")]);
        std::printf("%-11s %-24s %9.0f %9.0f %9.0f\n", "", "ticks per second", tb, ts, tm);
        // The game's timer keeps a fixed schedule and ticks more often than a
        // bare QTimer: the cost of one tick compares them on equal terms.
        const double pb = bare * 1e4 / tb, ps = silent * 1e4 / ts, pm = musicCpu[noGlib] * 1e4 / tm;
        std::printf("%-11s %-24s %7.1fus %7.1fus %7.1fus %6.2fx %6.2fx\n", "", "CPU per tick", pb, ps, pm, pm / pb,
                    pm / ps);
    }
    std::printf("\nmusic with QT_NO_GLIB / default: %.2fx\n", musicCpu[1] / musicCpu[0]);
    if (gaps.isEmpty()) {
        std::printf("silence at each restart: no restart found (no audio device?)\n");
    } else {
        std::printf("silence at each restart: median %.1f ms, longest %.1f ms, over %lld restarts\n",
                    median(gaps), *std::max_element(gaps.begin(), gaps.end()), (long long)gaps.size());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 5 && qstrcmp(argv[1], "--child") == 0)
        return child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), atoi(argv[4]), argc, argv);
    int runs = 5, seconds = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (qstrcmp(argv[i], "--runs") == 0)
            runs = std::max(1, atoi(argv[i + 1]));
        else if (qstrcmp(argv[i], "--seconds") == 0)
            seconds = std::max(1, atoi(argv[i + 1]));
    }
    return parent(runs, seconds, argc, argv);
}
