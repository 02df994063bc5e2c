// Build tool: draws an SVG file into raw premultiplied ARGB32 pixels, one
// file per size, so that the program shows its artwork without Qt SVG or
// any image decoder at run time; or into PNG files, the icons installed
// beside the SVG one for desktops that want them at fixed sizes.
//
//   render_artwork SVG OUTPUT_PREFIX SIZE...        writes OUTPUT_PREFIX-SIZE.argb
//   render_artwork --png SVG OUTPUT_PREFIX SIZE...  writes OUTPUT_PREFIX-SIZE.png

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

bool writeRaw(const QImage &image, const QString &path)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly)
        && out.write(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()) == image.sizeInBytes();
}

} // namespace

int main(int argc, char *argv[])
{
    const bool png = argc > 1 && QByteArray(argv[1]) == "--png";
    const int first = png ? 2 : 1; // the SVG file's argument
    if (argc < first + 3) {
        std::fprintf(stderr, "usage: render_artwork [--png] SVG OUTPUT_PREFIX SIZE...\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[first]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render_artwork: %s is no SVG image\n", argv[first]);
        return 1;
    }
    for (int i = first + 2; i < argc; ++i) {
        const int side = QByteArray(argv[i]).toInt();
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        const QString path = QString::fromLocal8Bit(argv[first + 1]) + QLatin1Char('-') + QString::number(side)
            + (png ? QStringLiteral(".png") : QStringLiteral(".argb"));
        if (!(png ? image.save(path, "PNG") : writeRaw(image, path))) {
            std::fprintf(stderr, "render_artwork: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
