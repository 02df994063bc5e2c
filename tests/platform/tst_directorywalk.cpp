/*
 * Tests DirectoryWalk on real trees built in temporary folders. `contents()` returns an optional
 * list of URLs that is empty-handed when the start cannot be listed, and `walk()` calls a visitor
 * per find and returns whether the start was listed. `relativeContents` turns finds into relative
 * paths so expected lists read plainly. `UnreachableChain` builds a tree deeper than PATH_MAX
 * through directory descriptors, so one test can check that the walk gives up on it rather than
 * failing. The tests cover which entries appear, their depth-first order, and starts that are no
 * folder.
 */
#include "platform/DirectoryWalk.h"
#include "support/BundleFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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
    // Each level adds a 200-character name plus a separator, so 24 levels make 24 × 201 = 4824
    // bytes of path, which the test checks against PATH_MAX.
    static constexpr int levels = 24;

    explicit UnreachableChain(const QString &parent)
        : m_name(200, 'd')
    {
        // `m_fds[0]` is the parent; every later descriptor is opened relative to the one before,
        // so no call ever passes the long path. `mkdirat` results go unchecked, and `made()` looks
        // only at the last descriptor.
        m_fds.push_back(::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY));
        for (int level = 0; level < levels; ++level) {
            ::mkdirat(m_fds.back(), m_name.c_str(), 0700);
            m_fds.push_back(::openat(m_fds.back(), m_name.c_str(), O_RDONLY | O_DIRECTORY));
        }
        ::mkdirat(m_fds.back(), "Bottom.app", 0700);
    }

    // Removes bottom-up: `Bottom.app` first, then each level is closed and unlinked from the
    // folder above, because a folder must be empty before `AT_REMOVEDIR` removes it.
    ~UnreachableChain()
    {
        ::unlinkat(m_fds.back(), "Bottom.app", AT_REMOVEDIR);
        for (int level = levels; level > 0; --level) {
            ::close(m_fds[level]);
            ::unlinkat(m_fds[level - 1], m_name.c_str(), AT_REMOVEDIR);
        }
        ::close(m_fds.front());
    }

    bool made() const { return m_fds.back() >= 0; }
    // Length the chain adds below the parent, counting one separator per level.
    std::size_t depthInPath() const { return levels * (m_name.size() + 1); }

private:
    std::string m_name;
    // Holds `levels + 1` descriptors: index 0 is the parent and index k the k-th nested folder.
    std::vector<int> m_fds;
};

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
        // `Nested.app` lies inside the `Tool.app` bundle and must not be reported.
        BundleFixture::makeApp(tool + "/Contents/Helpers", "Nested.app", {});
        BundleFixture::writeFile(folder.filePath("Folder/Deep/notes.txt"), "notes");
        BundleFixture::makeApp(folder.filePath("Folder/.hidden"), "Secret.app", {});
        BundleFixture::makeApp(folder.filePath("Folder"), ".Hidden.app", {});
        BundleFixture::writeFile(folder.filePath(".DS_Store"), "");
        BundleFixture::writeFile(folder.filePath("file.txt"), "text");
        QVERIFY(QFile::link(folder.filePath("Folder"), folder.filePath("linkToFolder")));
        // A link back to the root: following links would recurse without end.
        QVERIFY(QFile::link(root.path(), folder.filePath("loop")));

        const QStringList found = relativeContents(root.path());

        QStringList sorted = found;
        sorted.sort();
        // Hidden names, `.DS_Store`, bundle interiors and anything reached through a link are
        // absent; the links themselves are listed.
        const QStringList expected{"A.app",        "Folder",          "Folder/Deep",  "Folder/Deep/Tool.app",
                                   "Folder/Deep/notes.txt", "Folder/Inner.app", "file.txt", "linkToFolder",
                                   "loop"};
        QCOMPARE(sorted, expected);

        // Depth first: every folder is followed at once by all it contains.
        for (qsizetype i = 0; i < found.size(); ++i) {
            // Top-level entries have "." as their path and need no parent check.
            const QString parent = QFileInfo(found[i]).path();
            if (parent == QLatin1String("."))
                continue;
            const qsizetype parentIndex = found.indexOf(parent);
            QVERIFY2(parentIndex >= 0 && parentIndex < i, qPrintable(found[i]));
            // Between a folder and one of its entries only that folder's own contents may appear,
            // which is what depth-first order requires.
            for (qsizetype between = parentIndex + 1; between < i; ++between)
                QVERIFY2(found[between].startsWith(parent + QLatin1Char('/')), qPrintable(found.join(' ')));
        }
    }

    void emptyFolderYieldsNothing()
    {
        QTemporaryDir root;
        // An empty folder is listed, so the optional holds a value, but the list has no entries.
        const auto urls = DirectoryWalk::contents(QUrl::fromLocalFile(root.path()));
        QVERIFY(urls);
        QVERIFY(urls->isEmpty());
    }

    void unlistableFolderIsSkipped()
    {
        QTemporaryDir root;
        BundleFixture::makeApp(root.path(), "After.app", {});
        const UnreachableChain chain(root.path());
        QVERIFY(chain.made());
        QVERIFY(chain.depthInPath() > PATH_MAX);

        const QStringList found = relativeContents(root.path());

        QVERIFY(found.contains(QStringLiteral("After.app")));
        // The chain is followed as deep as paths reach, then given up.
        QVERIFY(found.size() > 2);
        // Counts After.app and the chain folders reached. Below 25 entries means the walk stopped
        // before the deepest level.
        QVERIFY(found.size() < UnreachableChain::levels + 1);
        for (const QString &path : found)
            QVERIFY(!path.endsWith(QLatin1String("Bottom.app")));
    }

    void unlistableStartGivesNone_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("plain file") << "file.txt";
        QTest::newRow("missing") << "missing";
        // A path through a regular file fails as "not a directory".
        QTest::newRow("below a plain file") << "file.txt/inside";
        // A FIFO must be refused without being listed.
        QTest::newRow("pipe") << "pipe";
    }

    void unlistableStartGivesNone()
    {
        QFETCH(QString, item);
        QTemporaryDir root;
        BundleFixture::writeFile(QDir(root.path()).filePath("file.txt"), "text");
        QCOMPARE(::mkfifo(QFile::encodeName(QDir(root.path()).filePath("pipe")).constData(), 0600), 0);

        int visits = 0;
        // An unlistable start must return false without ever calling the visitor.
        const bool listed = DirectoryWalk::walk(QUrl::fromLocalFile(QDir(root.path()).filePath(item)),
                                                [&visits](const std::string &) { ++visits; });
        QVERIFY(!listed);
        QCOMPARE(visits, 0);
        QVERIFY(!DirectoryWalk::contents(QUrl::fromLocalFile(QDir(root.path()).filePath(item))));
    }

    void otherSchemesGiveNone()
    {
        QVERIFY(!DirectoryWalk::contents(QUrl(QStringLiteral("https://example.org/Applications"))));
    }
};

QTEST_GUILESS_MAIN(TestDirectoryWalk)
#include "tst_directorywalk.moc"
