/*
 * Checks IcnsImage::decode against icon files built in memory: each entry is a four-byte type and
 * a big-endian length that counts its own eight header bytes, and icns() wraps the entries in a
 * file header of the same form. Each row gives the bytes and the width of the image expected, and
 * asks for 64, so the rows expect the smallest PNG of at least that side, or else the largest.
 */
#include "selection/IcnsImage.h"

#include <QBuffer>
#include <QTest>
#include <QtEndian>

namespace {

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray png(int side, Qt::GlobalColor colour)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray entry(const QByteArray &type, const QByteArray &contents)
{
    // The length includes the type and length fields, so a 100-byte PNG gives a declared length of
    // 108.
    return type + bigEndian(quint32(8 + contents.size())) + contents;
}

QByteArray icns(const QByteArray &entries)
{
    return "icns" + bigEndian(quint32(8 + entries.size())) + entries;
}

} // namespace

class TestIcnsImage : public QObject
{
    Q_OBJECT

private slots:
    void decode_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("side"); // 0: no image

        const QByteArray small = entry("icp5", png(32, Qt::blue));
        const QByteArray medium = entry("ic07", png(128, Qt::red));
        const QByteArray large = entry("ic08", png(256, Qt::green));
        QTest::newRow("one PNG entry") << icns(medium) << 128;
        // The entries are out of order, but the 128 entry still wins, so the choice goes by size
        // and not by position in the file.
        QTest::newRow("the smallest big enough") << icns(large + small + medium) << 128;
        QTest::newRow("else the largest") << icns(small) << 32;
        QTest::newRow("legacy entries skipped") << icns(entry("it32", QByteArray(300, 'x')) + medium) << 128;
        QTest::newRow("not an icon file") << QByteArray("PK\x03\x04 zip") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
        // Dropping the last byte leaves the file header declaring one byte more than is present.
        QTest::newRow("declared length past the end") << QByteArray(icns(medium)).chopped(1) << 0;
        QTest::newRow("entry longer than the file")
            << icns(QByteArray("ic07") + bigEndian(0xffffffff) + png(16, Qt::red)) << 0;
        // The declared length 4 is less than the 8 bytes of the entry's own header.
        QTest::newRow("entry shorter than its header") << icns(QByteArray("ic07") + bigEndian(4) + medium) << 0;
        QTest::newRow("a broken PNG") << icns(entry("ic07", png(128, Qt::red).left(60))) << 0;
        // A well-formed 128 entry follows the bad length of 3, yet no image is expected, so
        // decoding stops at the first malformed entry instead of skipping past it.
        QTest::newRow("entries after a broken one are lost") << icns(QByteArray("ic07") + bigEndian(3) + medium) << 0;
    }

    void decode()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, side);
        const std::optional<QImage> image = IcnsImage::decode(data, 64);
        QCOMPARE(image.has_value(), side > 0);
        if (image)
            QCOMPARE(image->width(), side);
    }
};

QTEST_GUILESS_MAIN(TestIcnsImage)
#include "tst_icnsimage.moc"
