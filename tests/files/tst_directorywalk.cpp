#include "files/DirectoryWalk.h"
#include "support/BundleFixture.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <stop_token>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The walk's finds as paths relative to the walked folder, in walk order.
QStringList relativeContents(const QString &folder)
{
    const auto urls = DirectoryWalk::contents(QUrl::fromLocalFile(folder));
    if (!urls)
        return {QStringLiteral("<none>")};
    QStringList paths;
    for (const QUrl &url : *urls)
        paths.append(QDir(folder).relativeFilePath(url.toLocalFile()));
    return paths;
}

// A folder nested so deep that its path is longer than the system accepts,
// made with paths relative to open folders. It cannot be listed by path.
class UnreachableChain
{
public:
    // 24 levels, each a 200-character name plus one slash, add 4824 bytes below the parent.
    // unlistableFolderIsSkipped checks that this exceeds PATH_MAX.
    static constexpr int levels = 24;

    // Each level is made and opened relative to the descriptor of the level above, so no call ever
    // passes the full path. m_fds always ends up with levels + 1 entries, the parent's first,
    // because a failed open is pushed as -1 too.
    explicit UnreachableChain(const QString &parent)
        : m_name(200, 'd')
    {
        m_fds.push_back(::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY));
        for (int level = 0; level < levels; ++level) {
            ::mkdirat(m_fds.back(), m_name.c_str(), 0700);
            m_fds.push_back(::openat(m_fds.back(), m_name.c_str(), O_RDONLY | O_DIRECTORY));
        }
        ::mkdirat(m_fds.back(), "Bottom.app", 0700);
    }

    // Undoes the constructor from the bottom up. Bottom.app goes first. Then each level's
    // descriptor is closed before that folder is removed through its parent's descriptor, so a
    // folder is removed only once it is empty. The parent's descriptor is closed last.
    ~UnreachableChain()
    {
        ::unlinkat(m_fds.back(), "Bottom.app", AT_REMOVEDIR);
        for (int level = levels; level > 0; --level) {
            ::close(m_fds[level]);
            ::unlinkat(m_fds[level - 1], m_name.c_str(), AT_REMOVEDIR);
        }
        ::close(m_fds.front());
    }

    // Checks only the deepest descriptor; openat on a -1 descriptor fails, so a valid last entry
    // means every level above it opened too.
    bool made() const { return m_fds.back() >= 0; }
    // The path length the chain adds below its parent: each level's name and one slash, 24 × 201 =
    // 4824.
    std::size_t depthInPath() const { return levels * (m_name.size() + 1); }

private:
    std::string m_name;
    std::vector<int> m_fds;
};

// Descriptors this process has open.
int openDescriptors()
{
    // Skips . and .., so counts taken before, during and after a walk can be compared directly.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

} // namespace

// The deep walk that searches a dropped folder, over real trees.
class TestDirectoryWalk : public QObject
{
    Q_OBJECT

private slots:
    void yieldsWhatTheFileManagerShows()
    {
        QTemporaryDir root;
        const QDir folder(root.path());
        BundleFixture::makeApp(root.path(), "A.app", BundleFixture::quorvaneInfo());
        BundleFixture::makeApp(folder.filePath("Folder"), "Inner.app", BundleFixture::quorvaneInfo());
        const QString tool = BundleFixture::makeApp(folder.filePath("Folder/Deep"), "Tool.app", {});
        BundleFixture::makeApp(tool + "/Contents/Helpers", "Nested.app", {});
        BundleFixture::writeFile(folder.filePath("Folder/Deep/notes.txt"), "notes");
        BundleFixture::makeApp(folder.filePath("Folder/.hidden"), "Secret.app", {});
        BundleFixture::makeApp(folder.filePath("Folder"), ".Hidden.app", {});
        BundleFixture::writeFile(folder.filePath(".DS_Store"), "");
        BundleFixture::writeFile(folder.filePath("file.txt"), "text");
        QVERIFY(QFile::link(folder.filePath("Folder"), folder.filePath("linkToFolder")));
        // A link back to the root: if the walk followed links to folders, this one would make it
        // loop for ever.
        QVERIFY(QFile::link(root.path(), folder.filePath("loop")));

        const QStringList found = relativeContents(root.path());

        QStringList sorted = found;
        sorted.sort();
        const QStringList expected{"A.app",
                                   "Folder",
                                   "Folder/Deep",
                                   "Folder/Deep/Tool.app",
                                   "Folder/Deep/notes.txt",
                                   "Folder/Inner.app",
                                   "file.txt",
                                   "linkToFolder",
                                   "loop"};
        // Names starting with a dot are left out with all they hold (.hidden/Secret.app,
        // .Hidden.app, .DS_Store). Bundles such as A.app and Tool.app are listed but not entered,
        // so neither Contents nor Nested.app appears. The two links are listed, but nothing below
        // them is.
        QCOMPARE(sorted, expected);

        // Depth first: every folder is followed at once by all it contains.
        for (qsizetype i = 0; i < found.size(); ++i) {
            // For Folder/Deep/notes.txt the parent is Folder/Deep. Top-level finds have "." as
            // their parent and need no check.
            const QString parent = QFileInfo(found[i]).path();
            if (parent == QLatin1String("."))
                continue;
            const qsizetype parentIndex = found.indexOf(parent);
            // The parent must come earlier, and every find between the parent and this one must
            // lie inside that parent, so nothing from a sibling subtree slips in between.
            QVERIFY2(parentIndex >= 0 && parentIndex < i, qPrintable(found[i]));
            for (qsizetype between = parentIndex + 1; between < i; ++between)
                QVERIFY2(found[between].startsWith(parent + QLatin1Char('/')), qPrintable(found.join(' ')));
        }
    }

    void emptyFolderYieldsNothing()
    {
        QTemporaryDir root;
        const auto urls = DirectoryWalk::contents(QUrl::fromLocalFile(root.path()));
        QVERIFY(urls);
        // An engaged optional holding no URLs: the start was listed and simply held nothing.
        QVERIFY(urls->isEmpty());
    }

    void unlistableFolderIsSkipped()
    {
        QTemporaryDir root;
        BundleFixture::makeApp(root.path(), "After.app", {});
        const UnreachableChain chain(root.path());
        QVERIFY(chain.made());
        // Without this check the chain might fit within the limit and the test would not reach the
        // unlistable case.
        QVERIFY(chain.depthInPath() > PATH_MAX);

        const QStringList found = relativeContents(root.path());

        QVERIFY(found.contains(QStringLiteral("After.app")));
        // The chain is followed as deep as paths reach, then given up.
        QVERIFY(found.size() > 2);
        // Fewer than the 24 chain levels plus After.app: the walk gave up before the bottom, and
        // it still returned the sibling it found.
        QVERIFY(found.size() < UnreachableChain::levels + 1);
        for (const QString &path : found)
            QVERIFY(!path.endsWith(QLatin1String("Bottom.app")));
    }

    void unlistableStartGivesNone_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("plain file") << "file.txt";
        QTest::newRow("missing") << "missing";
        QTest::newRow("below a plain file") << "file.txt/inside";
        QTest::newRow("pipe") << "pipe";
        // A link to a folder at the start is not followed either, though the folder it points to
        // holds A.app.
        QTest::newRow("link to a folder") << "link";
    }

    void unlistableStartGivesNone()
    {
        QFETCH(QString, item);
        QTemporaryDir root;
        BundleFixture::writeFile(QDir(root.path()).filePath("file.txt"), "text");
        // A named pipe: an item that exists but is neither a plain file nor a folder.
        QCOMPARE(::mkfifo(QFile::encodeName(QDir(root.path()).filePath("pipe")).constData(), 0600), 0);
        QVERIFY(QDir(root.path()).mkdir("folder"));
        BundleFixture::makeApp(QDir(root.path()).filePath("folder"), "A.app", {});
        QVERIFY(QFile::link(QDir(root.path()).filePath("folder"), QDir(root.path()).filePath("link")));

        int visits = 0;
        const bool listed =
            DirectoryWalk::walk(QUrl::fromLocalFile(QDir(root.path()).filePath(item)), [&visits](const std::string &) {
                ++visits;
                return true;
            });
        // walk returns false for a start it cannot list, and the visitor is never called; contents
        // gives an empty optional for the same start.
        QVERIFY(!listed);
        QCOMPARE(visits, 0);
        QVERIFY(!DirectoryWalk::contents(QUrl::fromLocalFile(QDir(root.path()).filePath(item))));
    }

    void linksNeverLeadOutOfTheTree()
    {
        QTemporaryDir outside;
        BundleFixture::makeApp(outside.path(), "Elsewhere.app", {});
        QTemporaryDir root;
        const QDir folder(root.path());
        QVERIFY(folder.mkdir("Inner"));
        QVERIFY(QFile::link(outside.path(), folder.filePath("Inner/outside")));
        QVERIFY(QFile::link(QDir(outside.path()).filePath("Elsewhere.app"), folder.filePath("Shortcut.app")));

        QStringList found = relativeContents(root.path());
        found.sort();
        // Both links show up as items, but neither Elsewhere.app nor anything from the other
        // temporary folder does.
        QCOMPARE(found, (QStringList{"Inner", "Inner/outside", "Shortcut.app"}));
    }

    // Names whose bytes are not valid in the file-name encoding cannot make
    // a path that names them; they are left out, with what they hold.
    void namesThatDoNotConvertAreLeftOut()
    {
        QTemporaryDir root;
        const QByteArray base = QFile::encodeName(root.path()) + '/';
        // Raw bytes go straight to mkdir, so these names bypass Qt's file-name conversion.
        const QByteArray latin1Folder = base + "Caf\xe9";
        QCOMPARE(::mkdir(latin1Folder.constData(), 0700), 0);
        QCOMPARE(::mkdir((latin1Folder + "/Inside.app").constData(), 0700), 0);
        QCOMPARE(::mkdir((base + "Broken\xff\xfe.app").constData(), 0700), 0);
        // QTemporaryDir cannot name these to remove them.
        const auto removeRaw = qScopeGuard([&] {
            ::rmdir((latin1Folder + "/Inside.app").constData());
            ::rmdir(latin1Folder.constData());
            ::rmdir((base + "Broken\xff\xfe.app").constData());
        });
        // Valid UTF-8 beyond ASCII comes through whole.
        BundleFixture::makeApp(root.path(), QStringLiteral("Caf\u00e9 \u2014 \U0001F600.app"), {});

        const QStringList found = relativeContents(root.path());

        QCOMPARE(found, QStringList{QStringLiteral("Caf\u00e9 \u2014 \U0001F600.app")});
        // The returned name maps back to an item on disk, so it came through unchanged.
        QVERIFY(QFileInfo::exists(QDir(root.path()).filePath(found.first())));
    }

    void pathsBeyondTheSystemLimitAreLeftOut()
    {
        QTemporaryDir root;
        const UnreachableChain chain(root.path());
        QVERIFY(chain.made());

        const auto urls = DirectoryWalk::contents(QUrl::fromLocalFile(root.path()));
        // The start itself is listable even though part of its tree is not.
        QVERIFY(urls);

        // The chain is followed as deep as paths reach, and every path
        // given names the item it was found as.
        QVERIFY(urls->size() > 2);
        for (const QUrl &url : *urls) {
            const QByteArray path = QFile::encodeName(url.toLocalFile());
            // No path is given that the system would refuse.
            QVERIFY(path.size() < PATH_MAX);
            struct stat status
            {
            };
            // lstat succeeds on each one, so every URL names an existing item rather than a
            // cut-short path.
            QVERIFY2(::lstat(path.constData(), &status) == 0, path.constData());
        }
    }

    // However deep the tree, only a few folders are open at a time; the
    // ones closed on the way down are opened again on the way back.
    void deepTreesKeepFewFoldersOpen()
    {
        QTemporaryDir root;
        // 600 levels, each with a side folder s<n> holding found.txt and a chain folder c<n>
        // leading deeper.
        constexpr int depth = 600;
        QString chain = root.path();
        QStringList expected;
        QString relative;
        for (int level = 0; level < depth; ++level) {
            // Names vary with the level, so that the listing order does too:
            // at some levels the side folder comes after the deeper chain.
            const QString next = QStringLiteral("c%1").arg(level);
            const QString side = QStringLiteral("s%1").arg(level);
            QVERIFY(QDir(chain).mkdir(side));
            QVERIFY(QDir(chain).mkdir(next));
            BundleFixture::writeFile(QDir(chain).filePath(side + "/found.txt"), "");
            // For level 0 this adds "s0", "s0/found.txt" and "c0"; level 1 then adds "c0/s1",
            // "c0/s1/found.txt" and "c0/c1".
            expected << relative + side << relative + side + "/found.txt" << relative + next;
            relative += next + '/';
            chain = QDir(chain).filePath(next);
        }
        const int openBefore = openDescriptors();
        int mostOpen = 0;
        QStringList found;
        const bool listed = DirectoryWalk::walk(QUrl::fromLocalFile(root.path()), [&](const std::string &path) {
            // Sampled at every visit, so the peak count is seen wherever it falls in the walk.
            mostOpen = std::max(mostOpen, openDescriptors());
            found.append(QDir(root.path()).relativeFilePath(QFile::decodeName(QByteArray::fromStdString(path))));
            return true;
        });

        QVERIFY(listed);
        // At most 20 more descriptors than before at any visit, although the tree is 600 folders
        // deep.
        QVERIFY2(mostOpen - openBefore <= 20, qPrintable(QString::number(mostOpen - openBefore)));
        // Every descriptor the walk opened is closed by the time it returns.
        QCOMPARE(openDescriptors(), openBefore);
        QStringList sortedFound = found;
        sortedFound.sort();
        expected.sort();
        // Compared as sorted lists, because the order within a folder follows the system's listing
        // order.
        QCOMPARE(sortedFound, expected);
    }

    // A folder on another file system (here, whatever is mounted below
    // /dev) is visited but not entered.
    void otherFileSystemsAreNotEntered()
    {
        struct stat start
        {
        };
        QCOMPARE(::lstat("/dev", &start), 0);
        int mountPoints = 0;
        QStringList entered;
        const bool listed = DirectoryWalk::walk(QUrl::fromLocalFile("/dev"), [&](const std::string &path) {
            struct stat item
            {
            };
            // A found folder on a device other than /dev's is a mount point. Counting them tells
            // whether this machine can exercise the test at all.
            if (::lstat(path.c_str(), &item) == 0 && S_ISDIR(item.st_mode) && item.st_dev != start.st_dev)
                ++mountPoints;
            struct stat parent
            {
            };
            const std::string folder = path.substr(0, path.rfind('/'));
            // A find whose parent sits on another device, or whose parent cannot be examined,
            // means the walk went inside a mount point.
            if (::lstat(folder.c_str(), &parent) != 0 || parent.st_dev != start.st_dev)
                entered.append(QFile::decodeName(QByteArray::fromStdString(path)));
            return true;
        });
        QVERIFY(listed);
        if (mountPoints == 0)
            QSKIP("Nothing below /dev is mounted from another file system here");
        QCOMPARE(entered, QStringList());
    }

    void visitorEndsTheWalk()
    {
        QTemporaryDir root;
        for (int app = 0; app < 5; ++app)
            BundleFixture::makeApp(root.path(), QStringLiteral("A%1.app").arg(app), {});
        int visits = 0;
        QVERIFY(DirectoryWalk::walk(QUrl::fromLocalFile(root.path()),
                                    [&visits](const std::string &) { return ++visits < 2; }));
        QCOMPARE(visits, 2);
    }

    void stopRequestEndsTheWalk_data()
    {
        QTest::addColumn<int>("visitsBeforeStop"); // -1: stopped before the walk starts
        QTest::newRow("before the walk") << -1;
        QTest::newRow("after the first visit") << 1;
        QTest::newRow("in a folder's contents") << 3;
    }

    void stopRequestEndsTheWalk()
    {
        QFETCH(int, visitsBeforeStop);
        QTemporaryDir root;
        for (int folder = 0; folder < 3; ++folder) {
            for (int app = 0; app < 3; ++app)
                BundleFixture::makeApp(QDir(root.path()).filePath(QStringLiteral("F%1").arg(folder)),
                                       QStringLiteral("A%1.app").arg(app), {});
        }
        std::stop_source stop;
        // A token stopped before the call: the walk still reports the start as listed, but visits
        // nothing.
        if (visitsBeforeStop < 0)
            stop.request_stop();
        int visits = 0;
        const bool opened = DirectoryWalk::walk(
            QUrl::fromLocalFile(root.path()),
            [&](const std::string &) {
                // Asks for the stop from inside the visitor on the given visit. No further visit
                // may follow, including the rest of the folder being listed.
                if (++visits == visitsBeforeStop)
                    stop.request_stop();
                return true;
            },
            stop.get_token());
        QVERIFY(opened);
        // max maps the -1 row to zero visits; the other rows expect exactly the visit that asked
        // for the stop.
        QCOMPARE(visits, std::max(visitsBeforeStop, 0));
    }

    void otherSchemesGiveNone()
    {
        // Only local-file URLs can be walked; any other scheme gives an empty optional.
        QVERIFY(!DirectoryWalk::contents(QUrl(QStringLiteral("https://example.org/Applications"))));
    }
};

QTEST_GUILESS_MAIN(TestDirectoryWalk)
#include "tst_directorywalk.moc"
