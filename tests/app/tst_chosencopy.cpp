/*
 * Tests the panel on the request form that names the chosen application bundle. Each case builds
 * bundles in a temporary folder with BundleFixture and launches a MigratorApplication inside a
 * TestEnvironment. It then passes a bundle URL to the delegate's applicationChosen and inspects
 * the ChosenCopyView, which it finds by object name. initTestCase must run first: it puts
 * QStandardPaths into test mode and creates two bundles that later cases share, one with receipt
 * bytes and one without. The drop helper imitates a file-manager drag so the choice page can be
 * re-entered through its drop area.
 */
#include "app/ChosenCopyView.h"
#include "app/MigratorApplication.h"
#include "selection/DragDropView.h"
#include "support/BundleFixture.h"
#include "support/TestEnvironment.h"
#include "support/WindowControls.h"

#include <QBuffer>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// Drags the URLs over the drop area and drops them, as the file manager does.
bool drop(DragDropView &view, const QList<QUrl> &urls)
{
    // The events hold only a pointer to this data, so it has to outlive both sendEvent calls,
    // which it does as a local.
    QMimeData data;
    data.setUrls(urls);
    // Using the centre keeps the position inside the drop area whatever the view's size.
    const QPoint centre = view.rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    // A view that refuses the enter event would not take the drop either, so the helper stops here
    // and reports failure.
    if (!enter.isAccepted())
        return false;
    // The drop carries no button because the button is already released when a drop lands. The
    // helper's result is whether this event was accepted.
    QDropEvent dropped(QPointF(centre), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &dropped);
    return dropped.isAccepted();
}

// Writes a 32-bit length most significant byte first, as the icns length fields below need. For
// example, 24 becomes the bytes 00 00 00 18.
QByteArray bigEndian(quint32 value)
{
    // The array is left uninitialised because qToBigEndian overwrites all four bytes.
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

} // namespace

// Which copy of Quorvane the request form is about, and how to choose another.
class TestChosenCopy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode points standard locations at test folders, so launched applications leave the
        // user's real settings alone.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_folder.isValid());
        m_root.setPath(m_folder.path());
        // Only this bundle is given receipt bytes. The copy below has none, which is why it is
        // expected to warn after the drop.
        m_bought =
            BundleFixture::makeApp(m_root.filePath("Applications"), "Quorvane.app", BundleFixture::quorvaneInfo(),
                                   BundleFixture::Format::Xml, QByteArray("\x30\x82 receipt"));
        m_copied = BundleFixture::makeApp(m_root.filePath("Backup/Old Versions"), "Quorvane.app",
                                          BundleFixture::quorvaneInfo());
    }

    // The expected summary string is the same in both locales, so the version, build and folder
    // shown do not vary with the language. Only the button label comes from the string table.
    void formNamesTheChosenCopy_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France);
    }

    void formNamesTheChosenCopy()
    {
        QFETCH(QLocale, locale);
        TestEnvironment test(locale);
        MigratorApplication app(test.environment());
        app.launch();
        app.delegate().applicationChosen(QUrl::fromLocalFile(m_bought));

        // control finds a child by object name and may return null, so the pointer is checked
        // before any use.
        auto *copy = control<ChosenCopyView>(app.window(), "requestChosenCopy");
        QVERIFY(copy);
        QVERIFY(copy->isVisible());
        // The expected summary is the name, version and build, then a dash and the bundle's parent
        // folder, not the bundle path itself.
        QCOMPARE(copy->summary(), "Quorvane 4.2.1 (2741) — " + m_root.filePath("Applications"));
        QVERIFY(!copy->warnsOfMissingReceipt());
        QCOMPARE(copy->changeButton()->text(), app.strings().text("request_change_copy"));
        // The accessible description must carry the folder so that assistive tools can tell which
        // copy is meant.
        QVERIFY(copy->changeButton()->accessibleDescription().contains(m_root.filePath("Applications")));
    }

    // The service needs the receipt's bytes; without them the form says, in
    // plain words and before Send, that the request will most likely be
    // declined, and still lets it go.
    void aCopyWithoutAReadableReceiptIsNamedBeforeSending_data()
    {
        // The receipt column picks how the receipt is prepared in the branches below. With "none",
        // nothing is written.
        QTest::addColumn<QString>("receipt"); // what Contents/_MASReceipt/receipt is
        QTest::addColumn<bool>("warned");
        QTest::newRow("a receipt") << "file" << false;
        QTest::newRow("no receipt") << "none" << true;
        QTest::newRow("an empty receipt") << "empty" << true;
        QTest::newRow("a folder in its place") << "folder" << true;
        QTest::newRow("an unreadable receipt") << "unreadable" << true;
    }

    void aCopyWithoutAReadableReceiptIsNamedBeforeSending()
    {
        QFETCH(QString, receipt);
        QFETCH(bool, warned);
        // Each row gets its own parent folder, so no two rows share a bundle.
        const QString parent = m_root.filePath("Receipts/" + receipt);
        const QString bundle = BundleFixture::makeApp(parent, "Quorvane.app", BundleFixture::quorvaneInfo());
        const QString receiptPath = bundle + "/Contents/_MASReceipt/receipt";
        // "file" and "unreadable" get the same bytes. They differ only in the permissions set
        // below.
        if (receipt == "file" || receipt == "unreadable")
            BundleFixture::writeFile(receiptPath, "\x30\x82 receipt");
        else if (receipt == "empty")
            BundleFixture::writeFile(receiptPath, QByteArray());
        else if (receipt == "folder")
            QVERIFY(QDir().mkpath(receiptPath));
        if (receipt == "unreadable") {
            // Only the owner's write bit is left, so an ordinary user can no longer read the file.
            QVERIFY(QFile::setPermissions(receiptPath, QFileDevice::WriteOwner));
            // A user who can still read the file cannot produce the warning this row expects, so
            // the row is skipped.
            if (QFileInfo(receiptPath).isReadable())
                QSKIP("Running as a user who reads every file");
        }

        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        app.delegate().applicationChosen(QUrl::fromLocalFile(bundle));
        auto *copy = control<ChosenCopyView>(app.window(), "requestChosenCopy");
        QCOMPARE(copy->warnsOfMissingReceipt(), warned);
        auto *warning = control<QLabel>(app.window(), "requestNoReceipt");
        QVERIFY(warning);
        QCOMPARE(warning->isVisible(), warned);
        // The label's text is checked even when the label is hidden.
        QCOMPARE(warning->text(), app.strings().text("request_no_receipt"));
        // Nothing is blocked: the service decides.
        QVERIFY(control<QPushButton>(app.window(), "requestSendButton")->isEnabled());
        QVERIFY(control<QLineEdit>(app.window(), "requestEmailField")->isEnabled());
    }

    void changeLeadsBackToTheChoice()
    {
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        // The window must be active before the click and the focus check below can mean anything.
        QVERIFY(QTest::qWaitForWindowActive(&app.window()));
        app.delegate().applicationChosen(QUrl::fromLocalFile(m_bought));
        auto *copy = control<ChosenCopyView>(app.window(), "requestChosenCopy");

        QTest::mouseClick(copy->changeButton(), Qt::LeftButton);
        // Change returns to the choice page and puts focus on its choose button. It also keeps the
        // previously chosen location.
        QCOMPARE(app.window().currentPage(), MainWindow::Page::choice);
        QCOMPARE(app.window().focusWidget(), control<QPushButton>(app.window(), "chooseButton"));
        QCOMPARE(app.delegate().appLocation(), std::optional<QUrl>(QUrl::fromLocalFile(m_bought)));

        // The choice page keeps its rules: a drop designates the next copy.
        QVERIFY(drop(app.window().dropArea(), {QUrl::fromLocalFile(m_copied)}));
        // QTRY waits because the page may switch only after the event loop has handled the drop.
        QTRY_COMPARE(app.window().currentPage(), MainWindow::Page::request);
        QCOMPARE(copy->summary(), "Quorvane 4.2.1 (2741) — " + m_root.filePath("Backup/Old Versions"));
        QVERIFY(copy->warnsOfMissingReceipt());
    }

    // A long folder name gives up its middle, never its ends.
    void aLongFolderIsShortenedInTheMiddle()
    {
        // The path is long enough that it cannot fit in the folder label at the width set below.
        const QString deep = m_root.filePath("A very long folder name that goes on/and on for a while/"
                                             "until it reaches/the folder that holds it");
        const QString bundle = BundleFixture::makeApp(deep, "Quorvane.app", BundleFixture::quorvaneInfo());
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        // A narrow window forces the folder text to be elided.
        app.window().resize(520, app.window().height());
        app.delegate().applicationChosen(QUrl::fromLocalFile(bundle));
        auto *copy = control<ChosenCopyView>(app.window(), "requestChosenCopy");
        QLabel *folder = nullptr;
        for (QLabel *label : copy->findChildren<QLabel *>()) {
            // The tooltip keeps the full path while the text is elided, so the folder label is
            // recognised by its tooltip.
            if (label->toolTip().endsWith(deep))
                folder = label;
        }
        QVERIFY(folder);
        // 0x2026 is the horizontal ellipsis. Together with the last words of the path, this shows
        // the cut fell in the middle. QTRY allows for elision that happens after layout.
        QTRY_VERIFY2(folder->text().contains(QChar(0x2026)) && folder->text().endsWith(QLatin1String("holds it")),
                     qPrintable(folder->text()));
        // The kept start is the separator and the root slash, which shows the front of the path
        // survives.
        QVERIFY(folder->text().startsWith(QStringLiteral(" — /")));
        // The elided text must fit within the label's own width.
        QVERIFY(folder->fontMetrics().horizontalAdvance(folder->text()) <= folder->width());
        QVERIFY(copy->changeButton()->isVisible());
        // Shortening the folder must leave the change button inside the panel.
        QVERIFY(copy->changeButton()->geometry().right() <= copy->width());
    }

    // The form shows the copy's own icon, not the generic one the open
    // panel shows until its worker has read the picture.
    void formShowsTheCopysOwnIcon()
    {
        // A solid colour means the centre pixel alone can prove which picture is shown.
        QImage red(128, 128, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && red.save(&buffer, "PNG"));
        QVariantMap info = BundleFixture::quorvaneInfo();
        // The icon is named without its extension, so the application has to find AppIcon.icns on
        // its own.
        info.insert("CFBundleIconFile", "AppIcon");
        const QString bundle = BundleFixture::makeApp(m_root.filePath("Painted"), "Quorvane.app", info);
        // The icns file is a type tag and a total length, then one chunk with its own tag, length
        // and data. For a PNG of N bytes, the total is 16 + N and the chunk is 8 + N.
        BundleFixture::writeFile(bundle + "/Contents/Resources/AppIcon.icns",
                                 "icns" + bigEndian(8 + 8 + png.size()) + "ic07" + bigEndian(8 + png.size()) + png);
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        app.delegate().applicationChosen(QUrl::fromLocalFile(bundle));
        auto *copy = control<ChosenCopyView>(app.window(), "requestChosenCopy");
        QLabel *icon = nullptr;
        for (QLabel *label : copy->findChildren<QLabel *>()) {
            // The icon label is taken to be the label with a non-null pixmap. If several have one,
            // the last match wins.
            if (!label->pixmap().isNull())
                icon = label;
        }
        QVERIFY(icon);
        const QImage shown = icon->pixmap().toImage();
        // A red centre shows the picture came from the bundle's file rather than a generic icon.
        QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
    }

private:
    // The temporary folder is removed when the test object is destroyed. Until then, the bundles
    // built in initTestCase stay available to every case.
    QTemporaryDir m_folder;
    QDir m_root;
    QString m_bought;
    QString m_copied;
};

// QTEST_MAIN creates the application object and runs the private slots in order.
QTEST_MAIN(TestChosenCopy)
#include "tst_chosencopy.moc"
