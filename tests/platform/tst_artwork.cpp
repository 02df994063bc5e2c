/*
 * Tests the pictures drawn at build time. A named picture must come at exactly the asked size in
 * device-independent pixels, with an opaque centre and a transparent corner. The application icon
 * holds three sizes and unknown names give null results. The style swaps in its own pictures for
 * two standard icons and leaves every other one to the underlying style.
 */
#include "platform/Artwork.h"
#include "platform/ArtworkStyle.h"

#include <QApplication>
#include <QImage>
#include <QTest>

// The artwork drawn at build time: what the window's pictures and the
// style's icons are made of.
class TestArtwork : public QObject
{
    Q_OBJECT

private slots:
    void pixmapHasTheAskedSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("side");
        QTest::newRow("application, stored size") << "com.tarnvik.QuorvaneMigrator" << 64;
        // 48 lies between stored sizes and 200 above them, yet the result must still be exactly
        // that square.
        QTest::newRow("application, between stored sizes") << "com.tarnvik.QuorvaneMigrator" << 48;
        QTest::newRow("application, larger than any stored") << "com.tarnvik.QuorvaneMigrator" << 200;
        QTest::newRow("clear button") << "edit-clear" << 16;
    }

    void pixmapHasTheAskedSize()
    {
        QFETCH(QString, name);
        QFETCH(int, side);
        const QPixmap pixmap = Artwork::pixmap(name, side);
        QVERIFY(!pixmap.isNull());
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(side, side));
        // Drawn, not empty: the middle of each picture is opaque.
        const QImage image = pixmap.toImage();
        QCOMPARE(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
        // Probing the centre and a corner together tells a drawn picture from one left blank or
        // filled to the edges.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0); // and its corner transparent
    }

    void applicationIconHoldsTheWindowSizes()
    {
        const QIcon icon = Artwork::icon("com.tarnvik.QuorvaneMigrator");
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {64, 64}}));
    }

    void unknownNameGivesNothing()
    {
        QVERIFY(Artwork::pixmap("no-such-picture", 16).isNull());
        QVERIFY(Artwork::icon("no-such-picture").isNull());
    }

    void styleGivesItsOwnIconsForTheWindowsStandardIcons()
    {
        ArtworkStyle style;
        const QIcon clear = style.standardIcon(QStyle::SP_LineEditClearButton);
        QCOMPARE(clear.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}}));
        // Compared as images, so the drawn pixels must match and not merely the icon objects.
        QCOMPARE(clear.pixmap(16).toImage(), Artwork::icon("edit-clear").pixmap(16).toImage());
        const QIcon extension = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        QCOMPARE(extension.pixmap(16).toImage(), Artwork::icon("toolbar-extension").pixmap(16).toImage());
        // Every other icon is the desktop style's own.
        QVERIFY(!style.standardIcon(QStyle::SP_MessageBoxWarning).isNull());
    }
};

QTEST_MAIN(TestArtwork)
#include "tst_artwork.moc"
