// The bare Qt window the benchmarks set beside the game: one window of the
// game's size and place on the screen, one label where the game shows its
// text, in the game's fonts, holding the first line of the benchmark's
// script. With --timer it also runs a 1 ms precise QTimer that does
// nothing, the least a program ticking every millisecond can cost.
//
//   bench_reference [--timer] [LINE]
#include "core/Layout.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cmath>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const bool timer = args.removeAll(QStringLiteral("--timer")) > 0;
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
    window.show();
    return app.exec();
}
