// The bare Qt window the benchmarks set beside the game: one window of the
// game's size and place on the screen, one label where the game shows its
// text, in the game's fonts, holding the first line of the benchmark's
// script. With --timer it also runs a 1 ms precise QTimer that does
// nothing, the least a program ticking every millisecond can cost.
//
// With --ticks SECONDS it prints how many times a second that timer ticked
// over those seconds, and ends.
//
//   bench_reference [--timer | --ticks SECONDS] [LINE]
#include "core/Layout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    bool timer = args.removeAll(QStringLiteral("--timer")) > 0;
    double tickSeconds = 0;
    if (const qsizetype at = args.indexOf(QStringLiteral("--ticks")); at >= 0 && at + 1 < args.size()) {
        tickSeconds = args[at + 1].toDouble();
        args.remove(at, 2);
        timer = true;
    }
    const QString line = args.isEmpty() ? QStringLiteral("これは長い台本の 1 行目です。") : args.first();

    // The game's window: 8/10 of the screen's height, a 4 : 3 outer shape,
    // centred (no frame under Xvfb without a window manager).
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const double tpp = 1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    const int h = int(std::lround(screen.height() * tpp / 10 * 8 / tpp));
    const int w = int(std::lround(double(layout::windowWidthTw(h * tpp)) / tpp));

    QWidget window;
    window.setWindowTitle(QStringLiteral("bench_reference"));
    window.setFixedSize(w, h);
    window.move((screen.width() - w) / 2, (screen.height() - h) / 2);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    window.setPalette(pal);
    window.setAutoFillBackground(true);

    auto* label = new QLabel(&window);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f = window.font();
    f.setFamilies(layout::fontFamilies());
    f.setPointSize(std::max(1, layout::fontSize(h * tpp)));
    label->setFont(f);
    label->setGeometry(layout::places(window.size()).lbl);
    label->setText(QStringLiteral("\r\n") + line);

    QTimer tick;
    if (timer) {
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [] {});
        tick.start(1);
    }
    long ticks = 0;
    QElapsedTimer since;
    if (tickSeconds > 0) {
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (++ticks == 1)
                since.start();
            else if (since.nsecsElapsed() >= qint64(tickSeconds * 1e9)) {
                std::printf("ticks_per_s %.1f\n", double(ticks - 1) / (double(since.nsecsElapsed()) / 1e9));
                std::fflush(stdout);
                QCoreApplication::quit();
            }
        });
    }
    window.show();
    return app.exec();
}
