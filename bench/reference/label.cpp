// The barest honest Qt window for start-up: one top-level QLabel of the
// game's size and place (4 : 3), holding one line of Japanese text in the
// game's font and size, laid where the game shows its text. Nothing else:
// no timer, no other widget, no data read.
//
//   bench_label [LINE]
#include "core/Layout.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <cmath>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const QString line = args.isEmpty() ? QStringLiteral("これは長い台本の 1 行目です。") : args.first();

    // 8/10 of the screen's height, a 4 : 3 shape, centred (no frame under
    // Xvfb without a window manager), as the game's window.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const double tpp = 1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    const int h = int(std::lround(screen.height() * tpp / 10 * 8 / tpp));
    const int w = int(std::lround(double(layout::windowWidthTw(h * tpp)) / tpp));

    QLabel label;
    label.setFixedSize(w, h);
    label.move((screen.width() - w) / 2, (screen.height() - h) / 2);
    QPalette pal = label.palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    label.setPalette(pal);
    QFont f = label.font();
    f.setFamilies(layout::fontFamilies());
    f.setPointSize(std::max(1, layout::fontSize(h * tpp)));
    label.setFont(f);
    const QRect text = layout::places(label.size()).lbl;
    label.setContentsMargins(text.left(), text.top(), w - text.right() - 1, h - text.bottom() - 1);
    label.setTextFormat(Qt::PlainText);
    label.setWordWrap(true);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.setText(QStringLiteral("\r\n") + line);
    label.show();
    return app.exec();
}
