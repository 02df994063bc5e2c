// Build tool: draws an SVG file into raw premultiplied ARGB32 pixels, one
// file per size, so that the program shows its artwork without Qt SVG or
// any image decoder at run time.
//
//   render_artwork SVG OUTPUT_PREFIX SIZE...    writes OUTPUT_PREFIX-SIZE.argb

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: render_artwork SVG OUTPUT_PREFIX SIZE...\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render_artwork: %s is no SVG image\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int side = QByteArray(argv[i]).toInt();
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        QFile out(QString::fromLocal8Bit(argv[2]) + QLatin1Char('-') + QString::number(side) + QStringLiteral(".argb"));
        if (!out.open(QIODevice::WriteOnly)
            || out.write(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes())
                != image.sizeInBytes()) {
            std::fprintf(stderr, "render_artwork: cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
    }
    return 0;
}
