// Build-time tool: makes the desktop icons from the title picture, one
// square PNG per size, cut from the middle of the picture.
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <cstdio>

// Reads the picture and cuts its square once, then scales that same square for each size argument,
// so no icon is made from a smaller one. The first icon that cannot be written ends the run with
// status 1, and those already written stay.
int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s TITLE.gif OUTDIR SIZE...\n", argv[0]);
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    const QImage title = reader.read().convertToFormat(QImage::Format_ARGB32);
    if (title.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const int side = std::min(title.width(), title.height());
    // A 640 by 480 picture gives side 480, cut from x = 80, y = 0.
    const QImage square =
        title.copy((title.width() - side) / 2, (title.height() - side) / 2, side, side);
    for (int i = 3; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        // Both %2 marks take the size: 48 gives OUTDIR/hicolor/48x48/apps.
        const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        QDir().mkpath(dir);
        const QImage icon = square.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!icon.save(dir + QStringLiteral("/mokero.png"))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
