#include "selection/DragDropView.h"
#include "selection/DragDropViewDelegate.h"
#include "support/BundleFixture.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>

namespace {

class RecordingDelegate : public QObject, public DragDropViewDelegate
{
    Q_OBJECT
    Q_INTERFACES(DragDropViewDelegate)
public:
    void didDropFiles(const QList<QUrl> &files) override { calls.append(files); }
    QList<QList<QUrl>> calls;
};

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
    outcome.enterAction = enter.dropAction();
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
        BundleFixture::makeApp(m_folder.path(), "Quorvane.app", BundleFixture::quorvaneInfo());
        BundleFixture::makeApp(m_folder.path(), "Other.app", {{"CFBundleIdentifier", "org.example.Other"}});
        BundleFixture::makeApp(m_root.filePath("Apps"), "Quorvane.app", BundleFixture::quorvaneInfo());
        QVERIFY(m_root.mkpath("Kit.framework"));
        QVERIFY(m_root.mkpath("Empty"));
        BundleFixture::writeFile(m_root.filePath("fake.app"), "a plain file");
    }

    void drop_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("expectedExt");
        QTest::addColumn<bool>("entered");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QStringList>("delivered");

        const QStringList app{"app"};
        QTest::newRow("one application") << QStringList{"Quorvane.app"} << app << true << true
                                         << QStringList{"Quorvane.app"};
        QTest::newRow("several items, in drag order")
            << QStringList{"fake.app", "Other.app", "Kit.framework", "Quorvane.app"} << app << true << true
            << QStringList{"Other.app", "Quorvane.app"};
        QTest::newRow("an application and its folder")
            << QStringList{"Apps/Quorvane.app", "Apps"} << app << true << true
            << QStringList{"Apps/Quorvane.app", "Apps/Quorvane.app"};
        QTest::newRow("a folder's finds at its place")
            << QStringList{"Other.app", "Apps", "Quorvane.app"} << app << true << true
            << QStringList{"Other.app", "Apps/Quorvane.app", "Quorvane.app"};
        QTest::newRow("nothing acceptable") << QStringList{"fake.app", "Kit.framework"} << app << false << false
                                            << QStringList{};
        QTest::newRow("folder without applications") << QStringList{"Empty"} << app << true << false
                                                     << QStringList{};
        QTest::newRow("no file URLs") << QStringList{"https://example.org/Quorvane.app"} << app << false << false
                                      << QStringList{};
        QTest::newRow("folder mode") << QStringList{"Quorvane.app", "Empty", "fake.app", "Apps"}
                                     << QStringList{"folder"} << true << true << QStringList{"Empty", "Apps"};
    }

    void drop()
    {
        QFETCH(QStringList, items);
        QFETCH(QStringList, expectedExt);
        QFETCH(bool, entered);
        QFETCH(bool, dropped);
        QFETCH(QStringList, delivered);

        DragDropView view;
        view.resize(200, 150);
        RecordingDelegate delegate;
        view.setDelegate(&delegate);
        view.setExpectedExt(expectedExt);

        const auto data = filesDrag(items);
        const DragOutcome outcome = dragAndDrop(view, *data);

        QCOMPARE(outcome.entered, entered);
        QCOMPARE(outcome.enterAction, entered ? Qt::CopyAction : Qt::IgnoreAction);
        QCOMPARE(outcome.dropped, dropped);
        QCOMPARE(view.filesDropped(), urls(delivered));
        if (dropped) {
            QCOMPARE(delegate.calls.size(), 1);
            QCOMPARE(delegate.calls.first(), urls(delivered));
        } else {
            QVERIFY(delegate.calls.isEmpty());
        }
    }

    void dropOfTextOnlyIsRefused()
    {
        DragDropView view;
        RecordingDelegate delegate;
        view.setDelegate(&delegate);
        QMimeData data;
        data.setText(m_root.filePath("Quorvane.app"));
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
        QCOMPARE(view.filesDropped(), urls({"Quorvane.app"}));
    }

    void enteringEmptiesTheListAndRecomputesFolderMode()
    {
        DragDropView view;
        QCOMPARE(view.expectedExt(), QStringList{"app"});
        QVERIFY(!view.lookOnlyForFolders());
        const auto application = filesDrag({"Quorvane.app"});
        QVERIFY(dragAndDrop(view, *application).dropped);
        QCOMPARE(view.filesDropped().size(), 1);

        // A folder-mode flag set by hand lasts only until the next drag.
        view.setLookOnlyForFolders(true);
        QCOMPARE(view.draggingEntered(*application), Qt::CopyAction);
        QVERIFY(!view.lookOnlyForFolders());
        QVERIFY(view.filesDropped().isEmpty());

        view.setExpectedExt({"app", "folder"});
        QCOMPARE(view.draggingEntered(*application), Qt::IgnoreAction);
        QVERIFY(view.lookOnlyForFolders());
    }

    void dragThatOffersNoCopyIsRefused()
    {
        DragDropView view;
        const auto data = filesDrag({"Quorvane.app"});
        QVERIFY(!dragAndDrop(view, *data, Qt::MoveAction).entered);
    }

    void highlightFollowsAnAcceptableDrag()
    {
        DragDropView view;
        view.resize(200, 150);
        const auto accepted = filesDrag({"Quorvane.app"});
        const auto refused = filesDrag({"fake.app"});

        QDragEnterEvent refusedEnter(QPoint(10, 10), Qt::CopyAction, refused.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &refusedEnter);
        QVERIFY(!view.isHighlighted());

        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, accepted.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &enter);
        QVERIFY(view.isHighlighted());
        QDragLeaveEvent leave;
        QApplication::sendEvent(&view, &leave);
        QVERIFY(!view.isHighlighted());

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
        const QImage idle = view.grab().toImage();

        const auto data = filesDrag({"Quorvane.app"});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &enter);
        const QImage highlighted = view.grab().toImage();

        // The inside takes on the selection colour; so does the border.
        const QColor idleCentre = idle.pixelColor(idle.rect().center());
        const QColor centre = highlighted.pixelColor(highlighted.rect().center());
        QVERIFY(centre.blue() > idleCentre.blue() + 10);
        QVERIFY(centre.lightness() < 128);
        const QColor edge = highlighted.pixelColor(highlighted.width() / 2, 1);
        QVERIFY(edge.blue() > 150);
    }

private:
    QTemporaryDir m_folder;
    QDir m_root;
};

QTEST_MAIN(TestDragDropView)
#include "tst_dragdropview.moc"
