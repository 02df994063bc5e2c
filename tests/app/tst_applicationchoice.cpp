/*
 * Tests how the migrator's main window takes an application: by a direct call to the delegate's
 * applicationChosen, by a drop of URLs on the window's drop area, or by a choice in the
 * ApplicationPanel file dialog. Each test launches a new MigratorApplication through the Window
 * fixture and drives it as a user would. It then reads back the delegate's appLocation and the
 * window's current page to tell the request form from the invalid-application screen. initTestCase
 * builds one shared tree of bundles under a temporary folder, and the drop and panel tests refer
 * to it by relative path. The helpers in the anonymous namespace forge bundles with a chosen
 * identifier, an icon file holding a red picture, and a folder whose directory walk meets the
 * product last.
 */
#include "app/MigratorApplication.h"
#include "files/DirectoryWalk.h"
#include "selection/ApplicationIconProvider.h"
#include "selection/ApplicationPanel.h"
#include "selection/DragDropView.h"
#include "support/BundleFixture.h"
#include "support/TestEnvironment.h"
#include "support/WindowControls.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSemaphore>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

using BundleFixture::Format;

namespace {

// Encodes the value as four bytes, most significant first, as the icon file's length fields need;
// 516 gives the bytes 00 00 02 04.
QByteArray bigEndian(quint32 value)
{
    // The bytes are left uninitialised because qToBigEndian writes all four of them on the next
    // line.
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

// Starts from the product's information list and replaces only its identifier. An invalid
// QVariant, used by the "no identifier" row, removes the key entirely rather than storing an empty
// value. Any valid variant, even a number or a list, is stored as it is, which lets identity try
// identifiers of the wrong type.
QVariantMap withIdentifier(const QVariant &identifier)
{
    QVariantMap info = BundleFixture::quorvaneInfo();
    if (identifier.isValid())
        info.insert("CFBundleIdentifier", identifier);
    else
        info.remove("CFBundleIdentifier");
    return info;
}

// The application bundles directly inside the folder, in the order of the walk.
QStringList applicationsInWalkOrder(const QString &folder)
{
    QStringList names;
    // value_or turns a walk that yields no value into an empty list, so the caller sees zero
    // applications and does not need a separate error path.
    for (const QUrl &item : DirectoryWalk::contents(QUrl::fromLocalFile(folder)).value_or(QList<QUrl>())) {
        const QString name = item.fileName();
        // The suffix match is case-sensitive and looks only at the last path component, so a
        // folder ending in ".App" is not counted.
        if (name.endsWith(QLatin1String(".app")))
            names.append(name);
    }
    return names;
}

// A folder of three applications in which the walk meets the product last.
// File systems list a folder in an order of their own (by a hash of the
// name, or newest first), so names and the order of creation are varied
// until the walk really yields the product last.
QString folderWithProductLast(const QString &parent)
{
    // Twelve neighbour names give eleven adjacent pairs. With four product names and two creation
    // orders, that is at most 4 × 11 × 2 = 88 arrangements before the search gives up.
    const QStringList others{"Calendar", "Notes", "Mail",    "Maps",   "Photos",   "Music",
                             "Books",    "Clock", "Weather", "Stocks", "Podcasts", "Reminders"};
    const QStringList products{"Quorvane", "Quorvane 4", "Quorvane (2)", "Quorvane copy"};
    int attempt = 0;
    for (const QString &product : products) {
        for (qsizetype other = 0; other + 1 < others.size(); ++other) {
            for (const bool productMadeFirst : {false, true}) {
                // One counter runs across all three loops, so each attempt gets its own folder,
                // Mixed0, Mixed1 and so on, and never meets the leftovers of an earlier attempt.
                const QString folder = QDir(parent).filePath(QStringLiteral("Mixed%1").arg(attempt++));
                if (productMadeFirst)
                    BundleFixture::makeApp(folder, product + ".app", BundleFixture::quorvaneInfo());
                for (const QString &name : {others[other], others[other + 1]})
                    BundleFixture::makeApp(folder, name + ".app", withIdentifier("org.example." + name));
                if (!productMadeFirst)
                    BundleFixture::makeApp(folder, product + ".app", BundleFixture::quorvaneInfo());
                const QStringList walked = applicationsInWalkOrder(folder);
                // Exactly three entries are required, so a walk that skipped or repeated a bundle
                // is not taken as success. The result is the product bundle's full path, not its
                // folder.
                if (walked.size() == 3 && walked.last() == product + ".app")
                    return QDir(folder).filePath(walked.last());
                // Failed arrangements are deleted, so the parent folder ends up holding only the
                // winning one.
                QDir(folder).removeRecursively();
            }
        }
    }
    // An empty result means no arrangement put the product last; initTestCase then fails on its
    // check of this value.
    return {};
}

// An application whose icon file holds a red picture; its path, or none.
QString makePaintedApp(const QString &folder)
{
    // The picture is one solid colour, so any scaled pixmap of it is red at its centre, which is
    // the only pixel the tests sample.
    QImage red(128, 128, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // If the PNG cannot be encoded, the function returns an empty path, and callers check for that
    // with isEmpty.
    if (!red.save(&buffer, "PNG"))
        return {};
    // The file has a four-character tag and the big-endian length of the whole file, then one
    // element with its own tag and a length covering its 8-byte header and the PNG. For a 500-byte
    // PNG the two lengths are 516 and 508.
    QByteArray icns = "icns" + bigEndian(8 + 8 + png.size()) + "ic07" + bigEndian(8 + png.size()) + png;
    QVariantMap withIcon = BundleFixture::quorvaneInfo();
    // The icon file is named without its extension while the file is written as AppIcon.icns, so
    // the red picture can only show if the bundle's icon is found from that bare name.
    withIcon.insert("CFBundleIconFile", "AppIcon");
    const QString app = BundleFixture::makeApp(folder, "Painted.app", withIcon);
    BundleFixture::writeFile(app + "/Contents/Resources/AppIcon.icns", icns);
    return app;
}

// Samples a single pixel, which is enough because the pictures compared are solid; on a 32 by 32
// image it reads (16, 16).
QColor centreOf(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// A widget that paints nothing but an icon, as the panel's views do.
class IconView : public QWidget
{
public:
    // The widget has a fixed size of 64 by 64, so a grab of its window has a well-defined centre
    // pixel.
    explicit IconView(QIcon icon)
        : m_icon(std::move(icon))
    {
        resize(64, 64);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The icon is painted again on every repaint, so once the icon's picture changes and the
        // widget is updated, the new picture is what gets grabbed.
        m_icon.paint(&painter, rect());
    }

private:
    // The icon is held by value. Later changes to the icon's picture are seen through this copy,
    // which the worker test relies on.
    const QIcon m_icon;
};

} // namespace

using Page = MainWindow::Page;

// Choosing the product in the open panel or by a drop on the real window,
// and the identity test that decides between the request form and the
// invalid-application screen.
class TestApplicationChoice : public QObject
{
    Q_OBJECT

public:
    // Each test gets one of these: an environment and an application built from it, destroyed
    // together when the test function ends.
    struct Window
    {
        // The default locale is US English, so the English strings compared in the tests, such as
        // "Folder", hold unless a row asks for French.
        explicit Window(const QLocale &locale = QLocale(QLocale::English, QLocale::UnitedStates))
            : test(locale)
        {
        }

        TestEnvironment test;
        // Declared after test so that the environment exists before the application is built from
        // it. Destruction runs in reverse, so the application goes first.
        MigratorApplication app{test.environment()};
        MainWindow &window() { return app.window(); }
    };

    // Construction alone does not start the application; launch is called here so every test
    // begins from the launched window. The unique_ptr keeps the Window at one address for the
    // whole test.
    static std::unique_ptr<Window> launched(const QLocale &locale = QLocale(QLocale::English, QLocale::UnitedStates))
    {
        auto window = std::make_unique<Window>(locale);
        window->app.launch();
        return window;
    }

    static bool onRequestForm(Window &window) { return window.window().currentPage() == Page::request; }

    // The invalid-application screen is recognised only when four things hold together: the
    // outcome page is shown, the title is the application's own invalid-app text, the error field
    // is empty, and a visible back button is tagged to return to the choice page. Any other
    // outcome page fails this check.
    static bool onInvalidApplication(Window &window)
    {
        const MainWindow &shown = window.window();
        const auto *back = control<QPushButton>(shown, "messageBackButton");
        return shown.currentPage() == Page::outcome
            && control<QLabel>(shown, "messageTitle")->text() == window.app.strings().text("error_invalid_app")
            && control<QLabel>(shown, "messageErrorField")->text().isEmpty() && !back->isHidden()
            && MainWindow::tag(*back) == Page::choice;
    }

    // The field that takes the keyboard whenever the window is active.
    static bool emailFieldIsFirstResponder(Window &window)
    {
        // focusWidget names the child that holds, or last took, the focus inside the window, so
        // this can be checked even while another window is active.
        return window.app.window().focusWidget() == control(window.window(), "requestEmailField");
    }

    // Opens the panel with the window's choose button, as the user does.
    static QPointer<ApplicationPanel> openPanel(Window &window)
    {
        auto *chooseButton = window.app.window().findChild<QPushButton *>(QStringLiteral("chooseButton"));
        // With no choose button the helper answers null, and the caller's QVERIFY fails.
        if (!chooseButton)
            return nullptr;
        QTest::mouseClick(chooseButton, Qt::LeftButton);
        // The panel is looked up among the window's children after the click. The first visible
        // one that becomes the active window is returned; if none activates in time, the result is
        // null.
        const auto panels = window.app.window().findChildren<ApplicationPanel *>();
        for (ApplicationPanel *panel : panels) {
            // The user types once the panel is up and has the keyboard (the
            // application's too: until then the window's shortcuts take keys).
            if (panel->isVisible() && QTest::qWaitForWindowActive(panel)
                && QTest::qWaitFor([panel] { return QApplication::activeWindow() == panel; }))
                return panel;
        }
        return nullptr;
    }

    // Drags the URLs over the window's drop area and drops them, as the file
    // manager does; answers whether the drop was taken.
    static bool dropOnWindow(Window &window, const QList<QUrl> &urls)
    {
        // Events are sent straight to the drop area instead of starting a platform drag, so no
        // real drag session or pointer movement is needed.
        DragDropView &view = window.window().dropArea();
        QMimeData data;
        data.setUrls(urls);
        const QPoint centre = view.rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &enter);
        // As in a real drag, a drop area that refuses the enter event gets no drop; the helper
        // answers false without sending one.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(centre), Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers the event synchronously. Acceptance means only that the drop was
        // taken; the search it starts finishes later, which is why callers poll with QTRY.
        QApplication::sendEvent(&view, &drop);
        return drop.isAccepted();
    }

    static QLineEdit *fileNameField(ApplicationPanel &panel)
    {
        return panel.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    }

    static void typeAndPress(ApplicationPanel &panel, const QString &text, Qt::Key key)
    {
        QLineEdit *field = fileNameField(panel);
        // A QVERIFY failure here returns only from this helper. The failure is recorded, but the
        // calling test keeps running.
        QVERIFY(field);
        // The field is cleared first so the typed text replaces whatever the panel filled in. With
        // empty text only the key is sent, which is how the tests press Escape.
        field->clear();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, key);
    }

    static QAbstractItemView *shownFileView(ApplicationPanel &panel)
    {
        // Only the visible one of the list and detail views counts, since the dialog may hold
        // both.
        for (auto *view : panel.findChildren<QAbstractItemView *>()) {
            if (view->isVisible()
                && (view->objectName() == QLatin1String("listView") || view->objectName() == QLatin1String("treeView")))
                return view;
        }
        return nullptr;
    }

    static QModelIndex rowNamed(QAbstractItemView &view, const QString &name)
    {
        const QAbstractItemModel *model = view.model();
        // Only the rows directly under the view's root index are scanned, matching column 0's
        // display text exactly. A name that is absent, for instance a file the filter removed,
        // gives an invalid index.
        for (int row = 0; row < model->rowCount(view.rootIndex()); ++row) {
            const QModelIndex index = model->index(row, 0, view.rootIndex());
            if (index.data().toString() == name)
                return index;
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        // Test mode moves the standard locations into test folders, so the run does not read or
        // write the user's own settings. It is switched on before any application is created.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_folder.isValid());
        // m_root points at the temporary folder, so the relative paths in the data rows resolve
        // inside it.
        m_root.setPath(m_folder.path());
        // The product is written with an XML information list and one extra argument to makeApp;
        // the other bundle differs from it only in its identifier.
        m_product = BundleFixture::makeApp(m_root.filePath("Applications"), "Quorvane.app",
                                           BundleFixture::quorvaneInfo(), Format::Xml, QByteArray("\x30\x82 receipt"));
        m_other =
            BundleFixture::makeApp(m_root.filePath("Applications"), "Other.app", withIdentifier("org.example.Other"));
        // Utilities holds no bundle, so it serves as an ordinary folder in the panel and as a drop
        // in which nothing is found.
        QVERIFY(m_root.mkpath("Applications/Utilities"));
        // A symbolic link with a bundle's name that points at the product, used by the "a link to
        // the product" row.
        QVERIFY(QFile::link(m_product, m_root.filePath("Shortcut.app")));
        // The arrangement is built once here because finding it can take many attempts.
        m_productLast = folderWithProductLast(m_root.filePath("Drops"));
        QVERIFY(!m_productLast.isEmpty());
        // Lone holds a single application that is not the product, so dropping it yields an
        // application that is then rejected.
        BundleFixture::makeApp(m_root.filePath("Lone"), "Calendar.app", withIdentifier("org.example.Calendar"));
    }

    void identity_data()
    {
        // Every row builds a bundle with the product's file name and varies only the identifier
        // and the list format. Only an exact match is accepted, in either format; the other rows
        // change case, add a space, add or drop characters, use another type, or leave the key
        // out.
        QTest::addColumn<QVariant>("identifier");
        QTest::addColumn<Format>("format");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("the product") << QVariant("com.tarnvik.Quorvane") << Format::Xml << true;
        QTest::newRow("the product, binary list") << QVariant("com.tarnvik.Quorvane") << Format::Binary << true;
        QTest::newRow("other letter case") << QVariant("com.tarnvik.quorvane") << Format::Xml << false;
        QTest::newRow("trailing space") << QVariant("com.tarnvik.Quorvane ") << Format::Xml << false;
        QTest::newRow("longer identifier") << QVariant("com.tarnvik.Quorvane.Helper") << Format::Xml << false;
        QTest::newRow("prefix only") << QVariant("com.tarnvik.Quorvan") << Format::Binary << false;
        QTest::newRow("another application") << QVariant("org.example.Other") << Format::Xml << false;
        QTest::newRow("identifier is a number") << QVariant(20) << Format::Binary << false;
        QTest::newRow("identifier is a list") << QVariant(QVariantList{"com.tarnvik.Quorvane"}) << Format::Xml << false;
        QTest::newRow("no identifier") << QVariant() << Format::Xml << false;
    }

    void identity()
    {
        QFETCH(QVariant, identifier);
        QFETCH(Format, format);
        QFETCH(bool, accepted);

        // Each row gets a new folder. It is declared before the window, so it is removed only
        // after the window is gone.
        QTemporaryDir folder;
        const QUrl bundle = QUrl::fromLocalFile(
            BundleFixture::makeApp(folder.path(), "Quorvane.app", withIdentifier(identifier), format));
        auto window = launched();

        // Calling the delegate directly skips the panel and the drop, so only the identity
        // decision is under test.
        window->app.delegate().applicationChosen(bundle);

        // The chosen location is recorded whether the bundle is accepted or not.
        QCOMPARE(window->app.delegate().appLocation(), std::optional<QUrl>(bundle));
        if (accepted) {
            QVERIFY(onRequestForm(*window));
            QVERIFY(emailFieldIsFirstResponder(*window));
        } else {
            QVERIFY(onInvalidApplication(*window));
        }
    }

    void notABundle_data()
    {
        // Each row names an item whose name ends in ".app" but which cannot be read as a bundle
        // with the product's identity.
        QTest::addColumn<QString>("item");
        QTest::newRow("plain file") << "notes.app";
        QTest::newRow("missing") << "Gone.app";
        QTest::newRow("folder without information list") << "Empty.app";
        QTest::newRow("truncated binary information list") << "Truncated.app";
        QTest::newRow("garbage information list") << "Garbage.app";
        QTest::newRow("list at the root") << "ListRoot.app";
    }

    void notABundle()
    {
        QFETCH(QString, item);
        QTemporaryDir folder;
        const QDir root(folder.path());
        // A plain file carrying the bundle suffix. Gone.app is never created, and Empty.app gets a
        // Contents folder with no information list.
        BundleFixture::writeFile(root.filePath("notes.app"), "text");
        QVERIFY(root.mkpath("Empty.app/Contents"));
        const QByteArray binary = BundleFixture::propertyList(BundleFixture::quorvaneInfo(), Format::Binary);
        // The first half of a valid binary list, so the reader meets a truncated file.
        BundleFixture::writeFile(root.filePath("Truncated.app/Contents/Info.plist"), binary.left(binary.size() / 2));
        BundleFixture::writeFile(root.filePath("Garbage.app/Contents/Info.plist"),
                                 "<?xml version=\"1.0\"?><plist><dict><key>CFBundleIdentifier</key>");
        // A well-formed list that holds the right identifier, but as strings in an array at the
        // root; the test expects it to be rejected all the same.
        BundleFixture::writeFile(root.filePath("ListRoot.app/Contents/Info.plist"),
                                 "<?xml version=\"1.0\"?><plist version=\"1.0\"><array>"
                                 "<string>CFBundleIdentifier</string><string>com.tarnvik.Quorvane</string>"
                                 "</array></plist>");
        auto window = launched();
        const QUrl url = QUrl::fromLocalFile(root.filePath(item));

        window->app.delegate().applicationChosen(url);

        // Even a missing or unreadable item is recorded as the location before it is rejected.
        QCOMPARE(window->app.delegate().appLocation(), std::optional<QUrl>(url));
        QVERIFY(onInvalidApplication(*window));
    }

    void backAfterARejectionKeepsTheRejectedLocation()
    {
        auto window = launched();
        window->app.delegate().applicationChosen(QUrl::fromLocalFile(m_other));
        // Back only changes the page; the rejected bundle stays the delegate's location.
        QTest::mouseClick(control<QPushButton>(window->window(), "messageBackButton"), Qt::LeftButton);
        QCOMPARE(window->window().currentPage(), Page::choice);
        QCOMPARE(window->app.delegate().appLocation(), std::optional<QUrl>(QUrl::fromLocalFile(m_other)));
    }

    void dropChoosesTheProduct_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("product");

        // Data functions run after initTestCase, so m_productLast is set here. The rows carry
        // paths relative to m_root, such as Drops/Mixed3/<name>.app and its folder Drops/Mixed3.
        const QString mixed = m_root.relativeFilePath(m_productLast);
        const QString mixedFolder = QFileInfo(mixed).path();
        // The product is expected to win even when the walk meets it last, and whatever its place
        // among the dropped items.
        QTest::newRow("folder in which the walk meets the product last") << QStringList{mixedFolder} << mixed << true;
        QTest::newRow("another application, then the product")
            << QStringList{"Applications/Other.app", "Applications/Quorvane.app"} << "Applications/Quorvane.app"
            << true;
        QTest::newRow("the product, then another application")
            << QStringList{"Applications/Quorvane.app", "Applications/Other.app"} << "Applications/Quorvane.app"
            << true;
        QTest::newRow("another application, then a folder that holds the product")
            << QStringList{"Applications/Other.app", mixedFolder} << mixed << true;
        // With no product anywhere, the first application found is chosen and then rejected. Lone
        // is listed first, so its bundle is the one expected.
        QTest::newRow("no product: the first application")
            << QStringList{"Lone", "Applications/Other.app"} << "Lone/Calendar.app" << false;
    }

    void dropChoosesTheProduct()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, chosen);
        QFETCH(bool, product);
        QList<QUrl> urls;
        for (const QString &item : items)
            urls.append(QUrl::fromLocalFile(m_root.filePath(item)));
        auto window = launched();

        QVERIFY(dropOnWindow(*window, urls));

        // The choice comes only after the search ends, so the test polls until a location exists
        // before comparing it.
        QTRY_VERIFY(window->app.delegate().appLocation().has_value());
        QCOMPARE(window->app.delegate().appLocation(),
                 std::optional<QUrl>(QUrl::fromLocalFile(m_root.filePath(chosen))));
        // The product flag decides which of the two screens must be showing, and the other must
        // not be.
        QCOMPARE(onRequestForm(*window), product);
        QCOMPARE(onInvalidApplication(*window), !product);
    }

    void dropThatYieldsNothingChangesNothing()
    {
        auto window = launched();
        DragDropView &view = *(&window->window().dropArea());

        // The drop is taken even though Utilities holds no application.
        QVERIFY(dropOnWindow(*window, {QUrl::fromLocalFile(m_root.filePath("Applications/Utilities"))}));
        // The test waits for the search to end first, so the checks below cannot pass merely
        // because the search had not acted yet.
        QTRY_VERIFY(!view.isSearching());

        // filesDropped stays empty when the search found nothing, and the page stays on choice.
        QVERIFY(view.filesDropped().isEmpty());
        QVERIFY(!window->app.delegate().appLocation());
        QCOMPARE(window->window().currentPage(), Page::choice);
    }

    void droppingTheApplicationsFolderOnTheWindow()
    {
        auto window = launched();
        // A web URL, a folder without applications, and the product. Only the product may become
        // the location.
        const QList<QUrl> urls{QUrl("https://example.org/"),
                               QUrl::fromLocalFile(m_root.filePath("Applications/Utilities")),
                               QUrl::fromLocalFile(m_product)};

        // The drop is taken at once; the choice follows when the search ends.
        QVERIFY(dropOnWindow(*window, urls));
        // The drop returns while the search is still running, and the page has not changed yet.
        QVERIFY((&window->window().dropArea())->isSearching());
        QCOMPARE(window->window().currentPage(), Page::choice);

        QTRY_VERIFY(window->app.delegate().appLocation().has_value());
        QCOMPARE(window->app.delegate().appLocation(), std::optional<QUrl>(QUrl::fromLocalFile(m_product)));
        QVERIFY(onRequestForm(*window));
        QVERIFY(emailFieldIsFirstResponder(*window));
    }

    // A drop in which no application is found says so on the choice page,
    // until the next drop.
    void aDropThatFindsNothingSaysSo()
    {
        const QString empty = m_root.filePath("Nothing here");
        // The folder holds only an ordinary subfolder, so its search finds no application.
        QVERIFY(QDir().mkpath(empty + "/Documents"));
        // A French locale is used so the message must come from the localised strings; the test
        // checks that it really is French.
        auto window = launched(QLocale(QLocale::French, QLocale::France));
        DragDropView &view = *(&window->window().dropArea());
        auto *message = window->app.window().findChild<QLabel *>(QStringLiteral("dropMessage"));
        QVERIFY(message);
        QVERIFY(!message->isVisible());

        QVERIFY(dropOnWindow(*window, {QUrl::fromLocalFile(empty)}));
        QTRY_VERIFY(!view.isSearching());
        QVERIFY(message->isVisible());
        // The message is the localised text with the dropped folder's path filled in as its
        // argument.
        QCOMPARE(message->text(), window->app.strings().text("drop_nothing_found").arg(empty));
        QVERIFY(message->text().startsWith(QLatin1String("Aucun")));
        QCOMPARE(window->window().currentPage(), Page::choice);

        QVERIFY(dropOnWindow(*window, {QUrl::fromLocalFile(m_root.filePath("Applications"))}));
        // The next drop hides the message at once, before its own search ends.
        QVERIFY(!message->isVisible());
        QTRY_VERIFY(onRequestForm(*window));
    }

    // A search through a large folder can be stopped, with the button or
    // with Escape; it then designates nothing and says nothing.
    void aLongSearchCanBeStopped_data()
    {
        QTest::addColumn<bool>("withEscape");
        QTest::newRow("Stop") << false;
        QTest::newRow("Escape") << true;
    }

    void aLongSearchCanBeStopped()
    {
        QFETCH(bool, withEscape);
        const QString large = m_root.filePath("Large");
        // 400 folders, each holding one folder named like a bundle, so the search has many finds
        // to test one by one.
        for (int i = 0; i < 400; ++i)
            QVERIFY(QDir().mkpath(large + QStringLiteral("/Folder %1/Tool %1.app").arg(i)));
        auto window = launched();
        QVERIFY(QTest::qWaitForWindowActive(&window->app.window()));
        DragDropView &view = *(&window->window().dropArea());
        // Each look at a find takes a while, as on a slow disk.
        QSemaphore looked;
        // Replaces the test the search applies to each find. This one counts each call on the
        // semaphore, sleeps 20 ms and rejects the find, so all 400 finds would take at least 8
        // seconds.
        view.setChoiceTest([&looked](const QUrl &) {
            looked.release();
            QThread::msleep(20);
            return false;
        });
        auto *stop = window->app.window().findChild<QPushButton *>(QStringLiteral("dropStopButton"));
        QVERIFY(stop);
        QVERIFY(!stop->isVisible());

        QVERIFY(dropOnWindow(*window, {QUrl::fromLocalFile(large)}));
        QVERIFY(view.isSearching());
        QVERIFY(stop->isVisible());
        // Waits up to 5 seconds for the first test, so the stop is sure to come in the middle of
        // the search.
        QVERIFY(looked.tryAcquire(1, 5000));
        if (withEscape)
            QTest::keyClick(window->app.window().findChild<QPushButton *>(QStringLiteral("chooseButton")),
                            Qt::Key_Escape);
        else
            QTest::mouseClick(stop, Qt::LeftButton);

        // Stopping takes effect at once; these checks do not poll.
        QVERIFY(!view.isSearching());
        QVERIFY(!stop->isVisible());
        // One release was already acquired above, so fewer than 399 left over means the search
        // stopped before it tested all 400 finds.
        QVERIFY(looked.available() < 399);
        // A short wait, so any late result from the stopped search would show up in the checks
        // that follow.
        QTest::qWait(100);
        QCOMPARE(window->window().currentPage(), Page::choice);
        QVERIFY(!window->app.delegate().appLocation());
        QVERIFY(!window->app.window().findChild<QLabel *>(QStringLiteral("dropMessage"))->isVisible());
        // After a stop, the hint is back to its usual text and no message is shown.
        QCOMPARE(window->app.window().findChild<QLabel *>(QStringLiteral("dropHint"))->text(),
                 window->app.strings().text("drop_hint"));
    }

    void choiceInThePanelWhileADropIsSearchedStands()
    {
        // The search is held inside its first test until the panel's
        // choice is made; the semaphores outlive the window, which ends it.
        QSemaphore tested;
        QSemaphore release;
        auto window = launched();
        DragDropView &view = *(&window->window().dropArea());
        // The test blocks on release, so the search holds its first find until the test lets it
        // go, and then accepts it.
        view.setChoiceTest([&tested, &release](const QUrl &) {
            tested.release();
            release.acquire();
            return true;
        });
        // The guard releases the semaphore on any early return from a failed check, so the blocked
        // test does not wait forever.
        const auto releaseOnExit = qScopeGuard([&release] { release.release(); });
        QVERIFY(dropOnWindow(*window, {QUrl::fromLocalFile(m_other)}));
        // The panel's choice is made only once the search is known to be inside its test.
        tested.acquire();

        window->app.delegate().applicationChosen(QUrl::fromLocalFile(m_product));
        QVERIFY(onRequestForm(*window));
        // Lets the paused search finish; it accepts the dropped Other bundle.
        release.release();
        QTRY_VERIFY(!view.isSearching());

        // The search did record Other as found, yet the location below stays the product: a result
        // that arrives after a choice does not replace it.
        QCOMPARE(view.filesDropped(), QList<QUrl>{QUrl::fromLocalFile(m_other)});
        QCOMPARE(window->app.delegate().appLocation(), std::optional<QUrl>(QUrl::fromLocalFile(m_product)));
        QVERIFY(onRequestForm(*window));
    }

    void panelSettings()
    {
        auto window = launched();
        const QPointer<ApplicationPanel> panel = openPanel(*window);
        QVERIFY(panel);

        // The panel is a child of the window and window-modal, so it blocks only that window.
        QCOMPARE(panel->parentWidget(), &window->app.window());
        QCOMPARE(panel->windowModality(), Qt::WindowModal);
        QCOMPARE(panel->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(panel->acceptMode(), QFileDialog::AcceptOpen);
        QVERIFY(panel->testOption(QFileDialog::ReadOnly));
        // With the non-native dialog, its widgets can be found by object name, which every panel
        // helper relies on.
        QVERIFY(panel->testOption(QFileDialog::DontUseNativeDialog));
        const QString prompt = window->app.strings().text("generic_choose");
        // The prompt must differ from its key, so a lookup that falls back to the key cannot make
        // the next comparison pass.
        QVERIFY(prompt != QLatin1String("generic_choose"));
        QCOMPARE(panel->labelText(QFileDialog::Accept), prompt);
        QCOMPARE(panel->windowTitle(), window->app.strings().text("panel_title"));
        QCOMPARE(panel->nameFilters(), QStringList{window->app.strings().text("panel_filter")});
        QVERIFY(panel->nameFilters().first().contains(QLatin1String("*.app")));
        // Canonical paths are compared so that a start folder reached through a symbolic link
        // still matches.
        QCOMPARE(QDir(panel->directory()).canonicalPath(),
                 QDir(ApplicationPanel::startingFolder("/Applications", QDir::homePath())).canonicalPath());
        // Escape closes the panel so it does not outlive the test.
        typeAndPress(*panel, QString(), Qt::Key_Escape);
    }

    // A bundle shows as an application, with its own icon when it has one,
    // and the filter leaves only applications and folders.
    void bundlesShowAsApplications()
    {
        const QString folder = m_root.filePath("Showcase");
        QVERIFY(!makePaintedApp(folder).isEmpty());
        BundleFixture::makeApp(folder, "Plain.app", BundleFixture::quorvaneInfo());
        QVERIFY(QDir(folder).mkpath("Documents"));
        BundleFixture::writeFile(folder + "/notes.txt", "notes");

        auto window = launched();
        const QPointer<ApplicationPanel> panel = openPanel(*window);
        QVERIFY(panel);
        panel->setDirectory(folder);
        // The dialog's file system model, queried directly for the rows, types and icons it
        // reports.
        auto *model = panel->findChild<QFileSystemModel *>();
        QVERIFY(model);
        const QModelIndex root = model->index(folder);
        QTRY_COMPARE(model->rowCount(root), 3); // notes.txt is filtered out
        const QModelIndex painted = model->index(folder + "/Painted.app");
        const QModelIndex plain = model->index(folder + "/Plain.app");
        const QString application = window->app.strings().text("panel_application_type");
        // Column 2 is the model's type column. The painted bundle's value is polled because it may
        // arrive after the row does.
        QTRY_COMPARE(painted.siblingAtColumn(2).data().toString(), application);
        QCOMPARE(plain.siblingAtColumn(2).data().toString(), application);
        QVERIFY(model->index(folder + "/Documents").siblingAtColumn(2).data().toString() != application);
        // The bundle's own picture arrives later, so the centre of its 32-pixel icon is polled
        // until it turns red.
        QTRY_COMPARE(model->fileIcon(painted).pixmap(32, 32).toImage().pixelColor(16, 16), QColor(Qt::red));
        // The plain bundle has no icon file but must still get a non-empty icon.
        QVERIFY(!model->fileIcon(plain).isNull());
        QVERIFY(!model->fileIcon(plain).pixmap(32, 32).isNull());

        QAbstractItemView *view = shownFileView(*panel);
        QVERIFY(view);
        // The rows are checked through the visible view as well, waiting for it to fill before
        // looking for the filtered file.
        QTRY_VERIFY(rowNamed(*view, "Painted.app").isValid());
        QVERIFY(!rowNamed(*view, "notes.txt").isValid());
        typeAndPress(*panel, QString(), Qt::Key_Escape);
    }

    // Reading a bundle's icon means parsing its Info.plist, which anyone
    // who can write to a folder can make slow: the panel asks from the GUI
    // thread too, so the icon comes at once as the generic application
    // icon. The bundle's own picture follows from a worker, and what showed
    // the placeholder is painted again.
    void bundleIconsFollowFromAWorker()
    {
        const QString painted = makePaintedApp(m_root.filePath("Worker"));
        QVERIFY(!painted.isEmpty());
        // The icon provider is built on its own, without a panel, and asked from this thread as
        // the panel would ask.
        ApplicationIconProvider provider("Application", "Folder");
        const QIcon icon = provider.icon(QFileInfo(painted));
        QVERIFY(!icon.isNull());
        // The first answer comes at once and is not red: it is the generic placeholder.
        QVERIFY(centreOf(icon.pixmap(32, 32).toImage()) != QColor(Qt::red));

        IconView view(icon);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Grabs the screen pixels of the widget's window, so it checks what was actually painted,
        // not just the icon's own pixmap.
        const auto shown = [&view] { return centreOf(view.screen()->grabWindow(view.winId()).toImage()); };
        QVERIFY(shown() != QColor(Qt::red)); // the placeholder, as painted
        // The same icon object changes its picture once the worker is done.
        QTRY_COMPARE(centreOf(icon.pixmap(32, 32).toImage()), QColor(Qt::red));
        // The widget is repainted without the test asking, so the red picture appears on screen.
        QTRY_COMPARE(shown(), QColor(Qt::red));
    }

    // Qt's own French table has no word for a folder: the panel brings it.
    void foldersAreTypedInTheUsersLanguage_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("folderType");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << "Folder";
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << "Dossier";
    }

    void foldersAreTypedInTheUsersLanguage()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, folderType);
        auto window = launched(locale);
        const QPointer<ApplicationPanel> panel = openPanel(*window);
        QVERIFY(panel);
        const QString folder = m_root.filePath("Applications");
        panel->setDirectory(folder);
        auto *model = panel->findChild<QFileSystemModel *>();
        QVERIFY(model);
        // Column 2 gives a folder's type in the user's language, while the product keeps the
        // application's own type string.
        QTRY_COMPARE(model->index(folder + "/Utilities").siblingAtColumn(2).data().toString(), folderType);
        QCOMPARE(model->index(m_product).siblingAtColumn(2).data().toString(),
                 window->app.strings().text("panel_application_type"));
        typeAndPress(*panel, QString(), Qt::Key_Escape);
    }

    // The panel's own words come from Qt's translations (qt6-translations-l10n):
    // a French customer meets no English label or button in it.
    void panelSpeaksTheUsersLanguage_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("lookIn");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << "Look in:"
                                 << "File &name:";
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << "Voir dans :"
                                << "&Nom de fichier :";
    }

    void panelSpeaksTheUsersLanguage()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, lookIn);
        QFETCH(QString, fileName);
        auto window = launched(locale);
        const QPointer<ApplicationPanel> panel = openPanel(*window);
        QVERIFY(panel);
        // The labels are found by the object names the dialog gives them.
        auto *lookInLabel = panel->findChild<QLabel *>(QStringLiteral("lookInLabel"));
        auto *fileNameLabel = panel->findChild<QLabel *>(QStringLiteral("fileNameLabel"));
        QVERIFY(lookInLabel && fileNameLabel);
        QCOMPARE(lookInLabel->text(), lookIn);
        QCOMPARE(fileNameLabel->text(), fileName);
        typeAndPress(*panel, QString(), Qt::Key_Escape);
    }

    // Within a run, the panel opens where the user left it: in the folder it
    // showed when cancelled, in the chosen item's folder once confirmed.
    void panelOpensWhereTheLastOneWasLeft()
    {
        auto window = launched();
        QPointer<ApplicationPanel> panel = openPanel(*window);
        QVERIFY(panel);
        const QString utilities = m_root.filePath("Applications/Utilities");
        // Typing a folder path and pressing Return moves the panel into that folder; it does not
        // choose anything.
        typeAndPress(*panel, utilities, Qt::Key_Return);
        QCOMPARE(panel->directory().path(), utilities);
        typeAndPress(*panel, QString(), Qt::Key_Escape);
        // After it closes, the panel is deleted, and the next open makes a new one.
        QTRY_VERIFY(panel.isNull());

        panel = openPanel(*window);
        QVERIFY(panel);
        QCOMPARE(panel->directory().path(), utilities);
        // Typing a bundle's absolute path confirms it, which also closes the panel.
        typeAndPress(*panel, m_productLast, Qt::Key_Return);
        QVERIFY(onRequestForm(*window));
        QTRY_VERIFY(panel.isNull());

        // The page is set back to choice by hand, since the choose button lives on that page.
        window->window().showPage(Page::choice);
        panel = openPanel(*window);
        QVERIFY(panel);
        // After a confirmed choice, the next panel opens in the folder of the chosen item.
        QCOMPARE(panel->directory().path(), QFileInfo(m_productLast).absolutePath());
        typeAndPress(*panel, QString(), Qt::Key_Escape);

        // A remembered folder that went away leaves the usual start.
        const QString gone = m_root.filePath("Gone");
        QVERIFY(m_root.mkpath("Gone"));
        // Waits for the panel cancelled just above to be deleted before opening another.
        QTRY_VERIFY(panel.isNull());
        panel = openPanel(*window);
        QVERIFY(panel);
        typeAndPress(*panel, gone, Qt::Key_Return);
        // Cancelling inside Gone makes it the remembered folder, which is then deleted.
        typeAndPress(*panel, QString(), Qt::Key_Escape);
        QTRY_VERIFY(panel.isNull());
        QVERIFY(QDir(gone).removeRecursively());
        panel = openPanel(*window);
        QVERIFY(panel);
        // The deleted folder is skipped, and the panel opens at the usual start.
        QCOMPARE(QDir(panel->directory()).canonicalPath(),
                 QDir(ApplicationPanel::startingFolder("/Applications", QDir::homePath())).canonicalPath());
        typeAndPress(*panel, QString(), Qt::Key_Escape);
    }

    void startingFolder_data()
    {
        QTest::addColumn<QString>("applications");
        QTest::addColumn<bool>("usesApplications");
        QTest::newRow("folder exists") << "Applications" << true;
        QTest::newRow("folder missing") << "Missing" << false;
        QTest::newRow("a file by that name") << "Applications/Quorvane.app/Contents/Info.plist" << false;
    }

    void startingFolder()
    {
        QFETCH(QString, applications);
        QFETCH(bool, usesApplications);
        const QString home = m_root.filePath("home");
        const QString path = m_root.filePath(applications);
        // The given folder is used only when it exists as a folder; a missing path or a file at
        // that path gives home. Home is never created, and it is still returned.
        QCOMPARE(ApplicationPanel::startingFolder(path, home), usesApplications ? path : home);
    }

    void returnOnATypedBundlePathChoosesIt_data()
    {
        QTest::addColumn<QString>("bundle");
        QTest::addColumn<bool>("product");
        QTest::newRow("the product") << "Applications/Quorvane.app" << true;
        QTest::newRow("another application") << "Applications/Other.app" << false;
        QTest::newRow("a link to the product") << "Shortcut.app" << true;
    }

    void returnOnATypedBundlePathChoosesIt()
    {
        QFETCH(QString, bundle);
        QFETCH(bool, product);
        bundle = m_root.filePath(bundle);
        auto window = launched();
        const QPointer<ApplicationPanel> panel = openPanel(*window);
        QVERIFY(panel);

        // The panel must be gone by the time the next screen shows.
        std::optional<bool> panelShownAtPageChange;
        // Records whether the panel was visible when the page changed. The value stays empty if no
        // page change happens, and then the comparison fails too.
        connect(control<QStackedWidget>(window->window(), "mainTabs"), &QStackedWidget::currentChanged, this,
                [&] { panelShownAtPageChange = panel && panel->isVisible(); });

        typeAndPress(*panel, bundle, Qt::Key_Return);

        // For the link row, the location is the link's own path, not its target.
        QCOMPARE(window->app.delegate().appLocation(), std::optional<QUrl>(QUrl::fromLocalFile(bundle)));
        QCOMPARE(panelShownAtPageChange, std::optional<bool>(false));
        QCOMPARE(onRequestForm(*window), product);
        QCOMPARE(onInvalidApplication(*window), !product);
        if (product)
            QVERIFY(emailFieldIsFirstResponder(*window));
        QTRY_VERIFY(panel.isNull());
    }

    void cancelChangesNothing()
    {
        auto window = launched();
        window->app.delegate().applicationChosen(QUrl::fromLocalFile(m_other));
        QTest::mouseClick(control<QPushButton>(window->window(), "messageBackButton"), Qt::LeftButton);
        const QPointer<ApplicationPanel> panel = openPanel(*window);
        QVERIFY(panel);

        // The product's path is typed, but Escape is pressed instead of Return.
        typeAndPress(*panel, m_product, Qt::Key_Escape);

        // The panel is hidden at once, though it is deleted only later.
        QVERIFY(!panel->isVisible());
        QCOMPARE(window->app.delegate().appLocation(), std::optional<QUrl>(QUrl::fromLocalFile(m_other)));
        QCOMPARE(window->window().currentPage(), Page::choice);
        QTRY_VERIFY(panel.isNull());
    }

    void ordinaryFoldersOpenButAreNotChosen()
    {
        auto window = launched();
        const QPointer<ApplicationPanel> panel = openPanel(*window);
        QVERIFY(panel);

        typeAndPress(*panel, m_root.filePath("Applications"), Qt::Key_Return);

        QVERIFY(panel->isVisible());
        QCOMPARE(panel->directory().path(), m_root.filePath("Applications"));
        QVERIFY(!window->app.delegate().appLocation());
        QCOMPARE(window->window().currentPage(), Page::choice);

        // Inside it, the bundle's bare name is enough.
        typeAndPress(*panel, QStringLiteral("Quorvane.app"), Qt::Key_Return);
        QCOMPARE(window->app.delegate().appLocation(), std::optional<QUrl>(QUrl::fromLocalFile(m_product)));
        QVERIFY(onRequestForm(*window));
    }

    void confirmButtonSaysWhatItDoes()
    {
        auto window = launched();
        const QPointer<ApplicationPanel> panel = openPanel(*window);
        QVERIFY(panel);
        QPushButton *confirm = panel->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open);
        const QString prompt = window->app.strings().text("generic_choose");

        typeAndPress(*panel, m_root.filePath("Applications"), Qt::Key_Return);
        // Right after navigating, the button shows the choose prompt.
        QCOMPARE(confirm->text(), prompt);
        QTest::keyClicks(fileNameField(*panel), QStringLiteral("Utilities"));
        // A typed folder name changes the button's text, since pressing it would open that folder.
        QVERIFY(confirm->text() != prompt); // it opens that folder
        fileNameField(*panel)->clear();
        QTest::keyClicks(fileNameField(*panel), QStringLiteral("Quorvane.app"));
        // A bundle's name brings the choose prompt back, because a bundle is chosen, not opened
        // like a folder.
        QCOMPARE(confirm->text(), prompt);
    }

    void selectedBundleIsChosenWithTheButtonOrADoubleClick_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("confirm button") << false;
        QTest::newRow("double-click") << true;
    }

    void selectedBundleIsChosenWithTheButtonOrADoubleClick()
    {
        QFETCH(bool, doubleClick);
        auto window = launched();
        const QPointer<ApplicationPanel> panel = openPanel(*window);
        QVERIFY(panel);
        typeAndPress(*panel, m_root.filePath("Applications"), Qt::Key_Return);
        QAbstractItemView *view = shownFileView(*panel);
        QVERIFY(view);
        QTRY_VERIFY(rowNamed(*view, "Quorvane.app").isValid());
        // Takes the centre of the product's row, used for both the single click and the double
        // click.
        const QPoint centre = view->visualRect(rowNamed(*view, "Quorvane.app")).center();

        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
        QPushButton *confirm = panel->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open);
        // A single click selects the bundle, which enables the confirm button and gives it the
        // choose prompt.
        QVERIFY(confirm->isEnabled());
        QCOMPARE(confirm->text(), window->app.strings().text("generic_choose"));
        if (doubleClick)
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
        else
            QTest::mouseClick(confirm, Qt::LeftButton);

        QCOMPARE(window->app.delegate().appLocation(), std::optional<QUrl>(QUrl::fromLocalFile(m_product)));
        QVERIFY(onRequestForm(*window));
    }

    void aNewPanelEachTime()
    {
        auto window = launched();
        const QPointer<ApplicationPanel> first = openPanel(*window);
        QVERIFY(first);
        typeAndPress(*first, QString(), Qt::Key_Escape);
        QTRY_VERIFY(first.isNull());
        const QPointer<ApplicationPanel> second = openPanel(*window);
        QVERIFY(second);
        // Exactly one panel remains, so the cancelled one was destroyed and not kept hidden for
        // reuse.
        QCOMPARE(window->app.window().findChildren<ApplicationPanel *>().size(), 1);
        // The new panel carries the choose prompt too.
        QCOMPARE(second->labelText(QFileDialog::Accept), window->app.strings().text("generic_choose"));
    }

private:
    // The temporary folder holding the shared tree; it is removed when the test object is
    // destroyed.
    QTemporaryDir m_folder;
    QDir m_root;
    // Absolute paths of the product bundle and of the other application, both inside Applications.
    QString m_product;
    QString m_other;
    // Absolute path of the product bundle in the folder where the walk meets it last.
    QString m_productLast;
};

// Builds the test's main function, which creates the application object the widgets need and runs
// every private slot in order, initTestCase first.
QTEST_MAIN(TestApplicationChoice)
#include "tst_applicationchoice.moc"
