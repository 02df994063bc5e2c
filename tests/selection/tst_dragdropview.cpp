/*
 * Tests the drop area by sending it the same enter and drop events Qt delivers, over a temporary
 * tree of application bundles, folders and a plain file built once in initTestCase. Each test sets
 * up the view's delegate, expected extensions and optional choice test before the drag. It then
 * follows the search the drop starts until the view stops searching. RecordingDelegate captures
 * what reaches the delegate, while filesDropped, isSearching, the cursor and the highlight show
 * the view's own state. Two tests block the search inside its choice test with a pair of
 * semaphores, so they can act on the view while the search is provably still running.
 */
#include "selection/DragDropView.h"
#include "selection/DragDropViewDelegate.h"
#include "support/BundleFixture.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPalette>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {

// Appends each delivery to two parallel lists, so calls[i] and choices[i] describe the same drop;
// an empty calls list means the delegate was never reached.
class RecordingDelegate : public QObject, public DragDropViewDelegate
{
    Q_OBJECT
    Q_INTERFACES(DragDropViewDelegate)
public:
    void didDropFiles(const QList<QUrl> &files, const QUrl &chosen) override
    {
        calls.append(files);
        choices.append(chosen);
    }
    QList<QList<QUrl>> calls;
    QList<QUrl> choices;
};

// The defaults describe a drag the view refused, so an early return from dragAndDrop reports
// nothing entered and nothing dropped.
struct DragOutcome
{
    bool entered = false;
    Qt::DropAction enterAction = Qt::IgnoreAction;
    bool dropped = false;
};

// One whole drag over the view, as Qt delivers it: enter, then drop.
DragOutcome dragAndDrop(DragDropView &view, const QMimeData &data,
                        Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
{
    DragOutcome outcome;
    const QPoint centre = view.rect().center();
    QDragEnterEvent enter(centre, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    outcome.entered = enter.isAccepted();
    // The action the view set on the enter event; the drop tests expect CopyAction when the drag
    // is taken and IgnoreAction when it is refused.
    outcome.enterAction = enter.dropAction();
    // A widget that refuses the enter gets no drop, so the drop is only sent after an accepted
    // enter and dropped stays false otherwise.
    if (!outcome.entered)
        return outcome;
    QDropEvent drop(QPointF(centre), offered, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &drop);
    outcome.dropped = drop.isAccepted();
    return outcome;
}

} // namespace

// The drop area with real drag events over real bundles and folders.
class TestDragDropView : public QObject
{
    Q_OBJECT

public:
    // Absolute file URL for a path inside the temporary tree, e.g. "Apps" becomes the file URL of
    // <temp>/Apps.
    QUrl url(const QString &relative) const { return QUrl::fromLocalFile(m_root.filePath(relative)); }

    std::unique_ptr<QMimeData> filesDrag(const QStringList &items) const
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString &item : items)
            urls.append(item.contains(QLatin1String("://")) ? QUrl(item) : url(item));
        data->setUrls(urls);
        return data;
    }

    // Unlike filesDrag, every item here is taken as a path inside the tree; it builds the expected
    // results.
    QList<QUrl> urls(const QStringList &items) const
    {
        QList<QUrl> list;
        for (const QString &item : items)
            list.append(url(item));
        return list;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_root.setPath(m_folder.path());
        // Quorvane.app and Other.app differ only in their Info entries; the one under Apps gives a
        // folder something to find.
        BundleFixture::makeApp(m_folder.path(), "Quorvane.app", BundleFixture::quorvaneInfo());
        BundleFixture::makeApp(m_folder.path(), "Other.app", {{"CFBundleIdentifier", "org.example.Other"}});
        BundleFixture::makeApp(m_root.filePath("Apps"), "Quorvane.app", BundleFixture::quorvaneInfo());
        // Kit.framework is a folder with a non-app extension, Empty holds nothing, and fake.app is
        // a plain file named like an application.
        QVERIFY(m_root.mkpath("Kit.framework"));
        QVERIFY(m_root.mkpath("Empty"));
        BundleFixture::writeFile(m_root.filePath("fake.app"), "a plain file");
        // Built once for the two long-search tests; the path kept is the product bundle deep in
        // the tree.
        m_bigProduct = makeBigTree(m_root.filePath("Big"));
    }

    void drop_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("expectedExt");
        QTest::addColumn<QString>("passing"); // what the choice test takes; empty: no test
        QTest::addColumn<bool>("entered");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QStringList>("delivered");
        QTest::addColumn<QString>("chosen");

        const QStringList app{"app"};
        QTest::newRow("one application") << QStringList{"Quorvane.app"} << app << "" << true << true
                                         << QStringList{"Quorvane.app"} << "Quorvane.app";
        // fake.app and Kit.framework are dropped silently and the rest keep drag order; without a
        // choice test the first delivered item is chosen.
        QTest::newRow("several items, in drag order")
            << QStringList{"fake.app", "Other.app", "Kit.framework", "Quorvane.app"} << app << "" << true << true
            << QStringList{"Other.app", "Quorvane.app"} << "Other.app";
        // The bundle is delivered twice, once as itself and once as the folder's find, so
        // duplicates are kept.
        QTest::newRow("an application and its folder")
            << QStringList{"Apps/Quorvane.app", "Apps"} << app << "" << true << true
            << QStringList{"Apps/Quorvane.app", "Apps/Quorvane.app"} << "Apps/Quorvane.app";
        QTest::newRow("a folder's finds at its place")
            << QStringList{"Other.app", "Apps", "Quorvane.app"} << app << "" << true << true
            << QStringList{"Other.app", "Apps/Quorvane.app", "Quorvane.app"} << "Other.app";
        // The choice test passes the find inside Apps, so the trailing Quorvane.app is never
        // reached and never delivered.
        QTest::newRow("the search stops at the item that passes")
            << QStringList{"Other.app", "Apps", "Quorvane.app"} << app << "Apps/Quorvane.app" << true << true
            << QStringList{"Other.app", "Apps/Quorvane.app"} << "Apps/Quorvane.app";
        QTest::newRow("none passes: the first") << QStringList{"Other.app", "Apps"} << app << "Missing.app" << true
                                                << true << QStringList{"Other.app", "Apps/Quorvane.app"} << "Other.app";
        QTest::newRow("nothing acceptable")
            << QStringList{"fake.app", "Kit.framework"} << app << "" << false << false << QStringList{} << "";
        // Taken at once, before the search shows there is nothing to deliver.
        QTest::newRow("folder without applications")
            << QStringList{"Empty"} << app << "" << true << true << QStringList{} << "";
        // A web address is not a file URL, so the enter is refused.
        QTest::newRow("no file URLs") << QStringList{"https://example.org/Quorvane.app"} << app << "" << false << false
                                      << QStringList{} << "";
        // With "folder" expected, only the two folders are delivered, each as itself and not
        // searched; the bundle and the plain file are left out.
        QTest::newRow("folder mode") << QStringList{"Quorvane.app", "Empty", "fake.app", "Apps"}
                                     << QStringList{"folder"} << "" << true << true << QStringList{"Empty", "Apps"}
                                     << "Empty";
    }

    void drop()
    {
        QFETCH(QStringList, items);
        QFETCH(QStringList, expectedExt);
        QFETCH(QString, passing);
        QFETCH(bool, entered);
        QFETCH(bool, dropped);
        QFETCH(QStringList, delivered);
        QFETCH(QString, chosen);

        DragDropView view;
        view.resize(200, 150);
        RecordingDelegate delegate;
        view.setDelegate(&delegate);
        view.setExpectedExt(expectedExt);
        // An empty passing column means no choice test, which is the "first delivered item is
        // chosen" case.
        if (!passing.isEmpty())
            view.setChoiceTest([passing = url(passing)](const QUrl &file) { return file == passing; });

        const auto data = filesDrag(items);
        const DragOutcome outcome = dragAndDrop(view, *data);

        QCOMPARE(outcome.entered, entered);
        QCOMPARE(outcome.enterAction, entered ? Qt::CopyAction : Qt::IgnoreAction);
        QCOMPARE(outcome.dropped, dropped);
        // The search is still running when sendEvent returns for an accepted drop, even for Empty,
        // which later turns out to deliver nothing.
        QCOMPARE(view.isSearching(), dropped);
        // Spins the event loop until the search finishes or the QTRY timeout ends the test.
        QTRY_VERIFY(!view.isSearching());
        QCOMPARE(view.filesDropped(), urls(delivered));
        // A search that finds nothing makes no delegate call at all, rather than a call with an
        // empty list.
        if (delivered.isEmpty()) {
            QVERIFY(delegate.calls.isEmpty());
        } else {
            QCOMPARE(delegate.calls.size(), 1);
            QCOMPARE(delegate.calls.first(), urls(delivered));
            QCOMPARE(delegate.choices.first(), url(chosen));
        }
    }

    void searchRunsWhileTheEventLoopGoesOn()
    {
        // What the search uses outlives the view, which ends the search.
        QSemaphore inTest;
        // inTest is released by the search thread once it is inside its first choice test; release
        // is released by the test to let that thread go on.
        QSemaphore release;
        const QUrl product = QUrl::fromLocalFile(m_bigProduct);
        // Atomic because the search thread increments it while the test thread later reads it.
        std::atomic<int> tests = 0;
        DragDropView view;
        view.resize(200, 150);
        RecordingDelegate delegate;
        view.setDelegate(&delegate);
        QSignalSpy searching(&view, &DragDropView::searchingChanged);
        // The search waits inside its first choice test until the test says
        // so, then takes the product deep in the big tree.
        view.setChoiceTest([&](const QUrl &file) {
            // Only the first test blocks; later ones run freely so the rest of the tree is
            // searched quickly.
            if (tests++ == 0) {
                inTest.release();
                release.acquire();
            }
            return file == product;
        });
        // Declared after the view, so on an early QVERIFY return it runs before the view is
        // destroyed and unblocks the search thread first.
        const auto releaseOnExit = qScopeGuard([&release] { release.release(); });
        const auto data = filesDrag({"Big"});

        const DragOutcome outcome = dragAndDrop(view, *data);

        QVERIFY(outcome.dropped);
        QVERIFY(view.isSearching());
        QCOMPARE(searching.size(), 1);
        QCOMPARE(searching.first().first().toBool(), true);
        QCOMPARE(view.cursor().shape(), Qt::BusyCursor);
        // Waits until the search thread is blocked inside the choice test, so everything below
        // happens mid-search.
        inTest.acquire();

        // The event loop runs on while the search is held.
        bool timerFired = false;
        QTimer::singleShot(0, &view, [&timerFired] { timerFired = true; });
        // The timer can only fire if the GUI thread's event loop keeps running while the search is
        // blocked on another thread.
        QTRY_VERIFY(timerFired);
        QVERIFY(delegate.calls.isEmpty());

        // A second drag is refused and leaves the running drop alone.
        const auto second = filesDrag({"Quorvane.app"});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, second.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &enter);
        QVERIFY(!enter.isAccepted());
        QVERIFY(!view.isHighlighted());
        // The drop is sent even though the enter was refused, to show that the drop handler
        // refuses it too while a search runs.
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, second.get(), Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &drop);
        QVERIFY(!drop.isAccepted());
        QVERIFY(view.isSearching());

        release.release();
        QTRY_COMPARE(delegate.calls.size(), 1);
        QVERIFY(!view.isSearching());
        QCOMPARE(searching.size(), 2);
        QCOMPARE(searching.last().first().toBool(), false);
        QCOMPARE(view.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(delegate.choices.first(), product);
        // The product is the last delivered URL, and the number of tests equals the number
        // delivered. So each delivered item was tested once and the search stopped at the product.
        QCOMPARE(delegate.calls.first().last(), product);
        QCOMPARE(delegate.calls.first().size(), tests.load());

        // Done, the area takes drops again.
        QVERIFY(dragAndDrop(view, *second).dropped);
        QTRY_COMPARE(delegate.calls.size(), 2);
        QCOMPARE(delegate.calls.last(), urls({"Quorvane.app"}));
    }

    void closingMidSearchEndsTheSearch()
    {
        QSemaphore inTest;
        QSemaphore release;
        // exchange lets exactly one call block, even if the choice test were entered by more than
        // one thread.
        std::atomic<bool> firstTest = true;
        RecordingDelegate delegate;
        auto view = std::make_unique<DragDropView>();
        view->setDelegate(&delegate);
        // Held by the search's thread for as long as the thread runs.
        const auto threadMarker = std::make_shared<int>(0);
        view->setChoiceTest([&inTest, &release, &firstTest, threadMarker](const QUrl &) {
            if (firstTest.exchange(false)) {
                inTest.release();
                release.acquire();
            }
            // Never passing, so the search would otherwise walk the whole big tree.
            return false;
        });
        const auto releaseOnExit = qScopeGuard([&release] { release.release(); });
        const auto data = filesDrag({"Big"});
        QVERIFY(dragAndDrop(*view, *data).dropped);
        inTest.acquire();
        QVERIFY(view->isSearching());
        QVERIFY(threadMarker.use_count() > 1);

        // The window closes with the search in the middle of the big tree.
        release.release();
        view.reset();

        // Its thread has ended, and nothing comes of the drop.
        QCOMPARE(threadMarker.use_count(), 1);
        // Any result the search had queued for the GUI thread would reach the delegate here; none
        // does.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(delegate.calls.isEmpty());
    }

    void dropOfTextOnlyIsRefused()
    {
        DragDropView view;
        RecordingDelegate delegate;
        view.setDelegate(&delegate);
        QMimeData data;
        // The text is a real bundle path, but without URLs in the data it is not taken as a file.
        data.setText(m_root.filePath("Quorvane.app"));
        // Calls the view's enter and drop handlers directly, without going through events.
        QCOMPARE(view.draggingEntered(data), Qt::IgnoreAction);
        QVERIFY(!view.performDragOperation(data));
        QVERIFY(delegate.calls.isEmpty());
    }

    void dropWithoutDelegateStillSucceeds()
    {
        DragDropView view;
        auto delegate = std::make_unique<RecordingDelegate>();
        view.setDelegate(delegate.get());
        delegate.reset(); // the view holds it weakly
        QVERIFY(!view.delegate());

        const auto data = filesDrag({"Quorvane.app"});
        const DragOutcome outcome = dragAndDrop(view, *data);
        QVERIFY(outcome.dropped);
        QTRY_VERIFY(!view.isSearching());
        // The search still runs and records its result when there is no delegate to tell.
        QCOMPARE(view.filesDropped(), urls({"Quorvane.app"}));
    }

    void enteringEmptiesTheListAndRecomputesFolderMode()
    {
        DragDropView view;
        // The default expects only applications, so folder mode starts off.
        QCOMPARE(view.expectedExt(), QStringList{"app"});
        QVERIFY(!view.lookOnlyForFolders());
        const auto application = filesDrag({"Quorvane.app"});
        QVERIFY(dragAndDrop(view, *application).dropped);
        QTRY_COMPARE(view.filesDropped().size(), 1);

        // A folder-mode flag set by hand lasts only until the next drag.
        view.setLookOnlyForFolders(true);
        // Entering clears the previous drop's list and recomputes folder mode from the expected
        // extensions, undoing the manual flag.
        QCOMPARE(view.draggingEntered(*application), Qt::CopyAction);
        QVERIFY(!view.lookOnlyForFolders());
        QVERIFY(view.filesDropped().isEmpty());

        // With "folder" among the expected entries, entering switches to folder mode, in which a
        // bundle is refused.
        view.setExpectedExt({"app", "folder"});
        QCOMPARE(view.draggingEntered(*application), Qt::IgnoreAction);
        QVERIFY(view.lookOnlyForFolders());
    }

    void dragThatOffersNoCopyIsRefused()
    {
        DragDropView view;
        const auto data = filesDrag({"Quorvane.app"});
        // Only MoveAction is offered, and the view accepts only drags it can copy.
        QVERIFY(!dragAndDrop(view, *data, Qt::MoveAction).entered);
    }

    void highlightFollowsAnAcceptableDrag()
    {
        DragDropView view;
        view.resize(200, 150);
        const auto accepted = filesDrag({"Quorvane.app"});
        const auto refused = filesDrag({"fake.app"});

        // A refused drag never lights the area.
        QDragEnterEvent refusedEnter(QPoint(10, 10), Qt::CopyAction, refused.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &refusedEnter);
        QVERIFY(!view.isHighlighted());

        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, accepted.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &enter);
        QVERIFY(view.isHighlighted());
        QDragLeaveEvent leave;
        QApplication::sendEvent(&view, &leave);
        QVERIFY(!view.isHighlighted());

        // A completed drop also clears the highlight, as leaving does.
        QVERIFY(dragAndDrop(view, *accepted).dropped);
        QVERIFY(!view.isHighlighted());
    }

    void highlightShowsInADarkPalette()
    {
        DragDropView view;
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
        dark.setColor(QPalette::Highlight, QColor(0x3d, 0x8e, 0xe6));
        view.setPalette(dark);
        view.setAutoFillBackground(true);
        view.resize(200, 150);
        // grab renders the widget offscreen, so the pixels can be compared without showing a
        // window.
        const QImage idle = view.grab().toImage();

        const auto data = filesDrag({"Quorvane.app"});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &enter);
        const QImage highlighted = view.grab().toImage();

        // The inside takes on the selection colour; so does the border.
        const QColor idleCentre = idle.pixelColor(idle.rect().center());
        const QColor centre = highlighted.pixelColor(highlighted.rect().center());
        // The centre must gain blue and stay dark, so the highlight is visible against the dark
        // background without turning it light.
        QVERIFY(centre.blue() > idleCentre.blue() + 10);
        QVERIFY(centre.lightness() < 128);
        // Row 1 sits on the top border, which must also take the highlight colour.
        const QColor edge = highlighted.pixelColor(highlighted.width() / 2, 1);
        QVERIFY(edge.blue() > 150);
    }

private:
    // A tree of some 20,000 items: folders of plain files with an
    // application in each, and the product in the last folder made.
    static QString makeBigTree(const QString &root)
    {
        const QDir tree(root);
        // 100 folders of 200 empty text files each, plus one tool application per folder.
        for (int folder = 0; folder < 100; ++folder) {
            const QString name = QStringLiteral("Folder%1").arg(folder);
            tree.mkpath(name);
            for (int file = 0; file < 200; ++file)
                BundleFixture::writeFile(tree.filePath(QStringLiteral("%1/file%2.txt").arg(name).arg(file)), "");
            BundleFixture::makeApp(tree.filePath(name), QStringLiteral("Tool%1.app").arg(folder),
                                   {{"CFBundleIdentifier", "org.example.Tool"}});
        }
        // makeApp returns the bundle's path, which becomes m_bigProduct; it sits two folders below
        // Folder99.
        return BundleFixture::makeApp(tree.filePath("Folder99/Deep/Deeper"), "Quorvane.app",
                                      BundleFixture::quorvaneInfo());
    }

    // Its directory holds the whole tree; m_root points at the same path to resolve relative
    // names.
    QTemporaryDir m_folder;
    QDir m_root;
    QString m_bigProduct;
};

// Needs a full QApplication because the tests create, resize and render widgets.
QTEST_MAIN(TestDragDropView)
#include "tst_dragdropview.moc"
