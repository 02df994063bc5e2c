// Dropping a folder of 1,000,000 entries with the product deep inside on the
// real window: the time from the drop to the request page next to
// `find DIR -name Quorvane.app -print -quit` on the same tree (both medians
// of warm runs), and the longest stall of the window's event loop while the
// drop is searched, taken by a 1 ms timer that measures its own lateness.
//
//   walk_bench [FOLDER]
//
// The tree is made in FOLDER (by default quorvane-walk-bench in the
// temporary folder) on the first run, which takes a while, and reused
// afterwards. It holds nested plain folders full of files, an application
// bundle in every project (opened by the identity test, never entered) and
// a hidden folder (skipped); the product sits a few levels down in the
// project folder that the file system lists last, so the search meets it
// near the end. Prints two lines; exits with 1 when the product is not
// reached or a stall reaches 50 ms.

#include "app/MigratorApplication.h"
#include "files/DirectoryWalk.h"
#include "files/FileFacts.h"
#include "selection/DragDropView.h"
#include "support/BundleFixture.h"
#include "support/TestEnvironment.h"

#include "Median.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QStackedWidget>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <functional>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int treeEntries = 1'000'000;
constexpr int runs = 7;
constexpr double stallLimitMs = 50.0;
// Written last, so that a tree whose making was interrupted is made anew.
constexpr char completeMarker[] = ".bench-tree-complete";

class TreeMaker
{
public:
    TreeMaker(QString root, int entries)
        : m_root(std::move(root))
        , m_entries(entries)
        , m_infoList(
              BundleFixture::propertyList({{"CFBundleIdentifier", "org.example.Tool"}}, BundleFixture::Format::Xml))
    {
    }

    bool full() const { return m_made >= m_entries; }

    void folder(const QString &relative)
    {
        if (!full() && QDir(m_root).mkdir(relative))
            ++m_made;
    }

    void file(const QString &relative, const QByteArray &contents = {})
    {
        if (full())
            return;
        const int descriptor = ::open(QFile::encodeName(QDir(m_root).filePath(relative)).constData(),
                                      O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (descriptor < 0)
            return;
        if (!contents.isEmpty() && ::write(descriptor, contents.constData(), size_t(contents.size())) < 0)
            qWarning("walk_bench: cannot write %s", qPrintable(relative));
        ::close(descriptor);
        ++m_made;
    }

    // An application bundle of six entries with a real information list.
    void application(const QString &relative)
    {
        folder(relative);
        folder(relative + "/Contents");
        file(relative + "/Contents/Info.plist", m_infoList);
        folder(relative + "/Contents/MacOS");
        file(relative + "/Contents/MacOS/main");
        folder(relative + "/Contents/Resources");
    }

private:
    QString m_root;
    int m_entries;
    QByteArray m_infoList;
    int m_made = 0;
};

// The names of a folder's visible entries, in the order the file system
// lists them.
QStringList listingOrder(const QString &folder)
{
    QStringList names;
    if (DIR *listing = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent *entry = ::readdir(listing)) {
            if (entry->d_name[0] != '.')
                names.append(QFile::decodeName(entry->d_name));
        }
        ::closedir(listing);
    }
    return names;
}

// Makes the tree and answers the product's path relative to the root.
QString makeTree(const QString &root)
{
    // The product and the folders that lead to it.
    constexpr int productEntries = 3 + 6;
    TreeMaker tree(root, treeEntries - productEntries);
    tree.folder(".git");
    for (int i = 0; i < 1000; ++i)
        tree.file(QStringLiteral(".git/object%1").arg(i));
    for (int top = 0; !tree.full(); ++top) {
        const QString outer = QStringLiteral("project%1").arg(top);
        tree.folder(outer);
        tree.application(outer + QStringLiteral("/Tool%1.app").arg(top));
        for (int inner = 0; inner < 10 && !tree.full(); ++inner) {
            const QString folder = outer + QStringLiteral("/part%1").arg(inner);
            tree.folder(folder);
            for (int file = 0; file < 90 && !tree.full(); ++file)
                tree.file(folder + QStringLiteral("/file%1.txt").arg(file));
        }
    }
    const QString lastProject = listingOrder(root).constLast();
    const QString lastPart = listingOrder(QDir(root).filePath(lastProject)).constLast();
    const QString productFolder = lastProject + '/' + lastPart + QStringLiteral("/deep/deeper/deepest");
    BundleFixture::makeApp(QDir(root).filePath(productFolder), QStringLiteral("Quorvane.app"),
                           BundleFixture::quorvaneInfo());
    return productFolder + QStringLiteral("/Quorvane.app");
}

// The product's path relative to the root, from the marker of a finished tree.
QString readyTree(const QString &root)
{
    QFile marker(QDir(root).filePath(completeMarker));
    if (marker.open(QIODevice::ReadOnly))
        return QString::fromUtf8(marker.readAll()).trimmed();
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    QTextStream(stderr) << "Making a tree of " << treeEntries << " entries in " << root << "...\n" << Qt::flush;
    const QString product = makeTree(root);
    if (marker.open(QIODevice::WriteOnly))
        marker.write(product.toUtf8());
    return product;
}

// How many items the walk visits before it meets the product.
qsizetype walkPosition(const QString &root, const QString &product)
{
    const std::string wanted = FileFacts::nativePath(QDir(root).filePath(product)).native();
    qsizetype visited = 0;
    DirectoryWalk::walk(QUrl::fromLocalFile(root), [&](const std::string &path) {
        ++visited;
        return path != wanted;
    });
    return visited;
}

struct DropRun
{
    double toRequestPageMs = -1;
    double longestStallMs = 0;
};

// One drop of the root on a freshly launched window: from the moment the
// drag enters until the request page shows, with a 1 ms timer beating on
// the event loop throughout.
DropRun dropOnce(const QString &root)
{
    TestEnvironment test;
    MigratorApplication app(test.environment());
    app.launch();
    QCoreApplication::processEvents();
    DragDropView &view = app.window().dropArea();

    DropRun run;
    QEventLoop loop;
    QElapsedTimer clock;
    QElapsedTimer beat;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, &loop, [&] {
        // Only what happens from the drop on counts, not the new window's
        // first painting.
        if (clock.isValid())
            run.longestStallMs = std::max(run.longestStallMs, double(beat.nsecsElapsed()) / 1e6 - 1.0);
        beat.restart();
    });
    auto *pages = app.window().findChild<QStackedWidget *>(QStringLiteral("mainTabs"));
    QObject::connect(pages, &QStackedWidget::currentChanged, &loop, [&] {
        if (app.window().currentPage() == MainWindow::Page::request)
            run.toRequestPageMs = double(clock.nsecsElapsed()) / 1e6;
        loop.quit();
    });
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(root)});
    // The drop runs inside the event loop, so its own time counts as a stall.
    QTimer::singleShot(50, &loop, [&] {
        clock.start();
        const QPoint centre = view.rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &enter);
        QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &drop);
    });
    QTimer::singleShot(120'000, &loop, &QEventLoop::quit); // a search that never ends
    beat.start();
    heartbeat.start();
    loop.exec();
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTextStream out(stdout);

    const QString root = argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).absolutePath()
                                  : QDir(QDir::tempPath()).filePath(QStringLiteral("quorvane-walk-bench"));
    const QString product = readyTree(root);
    const qsizetype position = walkPosition(root, product);

    dropOnce(root); // warms the cache
    QList<double> dropTimes;
    double longestStall = 0;
    for (int i = 0; i < runs; ++i) {
        const DropRun run = dropOnce(root);
        if (run.toRequestPageMs < 0) {
            out << "The drop never reached the request page\n";
            return 1;
        }
        dropTimes.append(run.toRequestPageMs);
        longestStall = std::max(longestStall, run.longestStallMs);
    }

    QList<double> findTimes;
    QString findAnswer;
    for (int i = 0; i <= runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        QProcess find;
        find.start(QStringLiteral("find"), {root, "-name", "Quorvane.app", "-print", "-quit"});
        find.waitForFinished(-1);
        if (i > 0) // the first warms the cache
            findTimes.append(double(clock.nsecsElapsed()) / 1e6);
        findAnswer = QString::fromLocal8Bit(find.readAllStandardOutput()).trimmed();
    }

    out << Qt::fixed << qSetRealNumberPrecision(1);
    out << "Drop of " << treeEntries << " entries, product met after " << position
        << " visited items: request page after " << median(dropTimes) << " ms; find -name Quorvane.app -print -quit "
        << median(findTimes) << " ms (medians of " << runs << " warm runs)\n";
    out << "Longest event-loop stall during the drops: " << longestStall << " ms (limit " << stallLimitMs << " ms)\n";
    const bool findAgrees = QDir(findAnswer) == QDir(QDir(root).filePath(product));
    return findAgrees && longestStall < stallLimitMs ? 0 : 1;
}
