/*
 * Checks FileFacts against real items built in a temporary folder. isDirectory and isPackage
 * answer with an optional bool, which is empty when the item cannot be examined or the URL is not
 * a local file. pathExtension takes a path or a URL and returns the text after the last dot of the
 * last name. The data rows encode each expected fact as 1, 0, or -1 for no answer. facts() builds
 * the same tree for every row and then asks about that row's item alone. Links, even to
 * applications, count as neither folder nor package.
 */
#include "files/FileFacts.h"
#include "support/BundleFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Folder and package facts of real items on disk, and path extensions.
class TestFileFacts : public QObject
{
    Q_OBJECT

private slots:
    void facts_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("directory"); // -1: none
        QTest::addColumn<int>("package");   // -1: none

        QTest::newRow("application") << "Quorvane.app" << 1 << 1;
        // Kinds match whatever the case of the name, so .APP and .prefPane count as packages.
        QTest::newRow("application in capitals") << "QUORVANE.APP" << 1 << 1;
        QTest::newRow("application, trailing slash") << "Quorvane.app/" << 1 << 1;
        // # and ? would start a fragment or a query in a URL; QUrl::fromLocalFile escapes them, so
        // the whole name must still reach the item.
        QTest::newRow("name with URL characters") << "Quorvane #2?.app" << 1 << 1;
        QTest::newRow("framework") << "Kit.framework" << 1 << 1;
        QTest::newRow("mixed-case package kind") << "Pane.prefPane" << 1 << 1;
        QTest::newRow("plain folder") << "Plain" << 1 << 0;
        // A dot alone does not make a package; the extension must be one of the package kinds.
        QTest::newRow("folder with another extension") << "photos.2024" << 1 << 0;
        // A plain file is never a package, whatever its extension: packages must be folders.
        QTest::newRow("plain file named .app") << "fake.app" << 0 << 0;
        // Links are not followed: a link to a folder reports false for both facts rather than the
        // target's facts.
        QTest::newRow("link to an application") << "link.app" << 0 << 0;
        // A link to itself never resolves, yet it exists as a link, so both facts are false rather
        // than absent.
        QTest::newRow("link to itself") << "loop" << 0 << 0;
        QTest::newRow("pipe") << "pipe.app" << 0 << 0;
        QTest::newRow("missing") << "missing.app" << -1 << -1;
        // A path through a plain file cannot be examined, so both facts are absent, like a missing
        // item.
        QTest::newRow("below a plain file") << "fake.app/Contents" << -1 << -1;
    }

    void facts()
    {
        QFETCH(QString, item);
        QFETCH(int, directory);
        QFETCH(int, package);

        QTemporaryDir root;
        const QDir folder(root.path());
        BundleFixture::makeApp(root.path(), "Quorvane.app", BundleFixture::quorvaneInfo());
        BundleFixture::makeApp(root.path(), "QUORVANE.APP", BundleFixture::quorvaneInfo());
        BundleFixture::makeApp(root.path(), "Quorvane #2?.app", BundleFixture::quorvaneInfo());
        QVERIFY(folder.mkpath("Kit.framework/Versions"));
        QVERIFY(folder.mkpath("Pane.prefPane"));
        QVERIFY(folder.mkpath("Plain/Inner"));
        QVERIFY(folder.mkpath("photos.2024"));
        BundleFixture::writeFile(folder.filePath("fake.app"), "not a bundle");
        QVERIFY(QFile::link(folder.filePath("Quorvane.app"), folder.filePath("link.app")));
        QVERIFY(QFile::link(folder.filePath("loop"), folder.filePath("loop")));
        QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath("pipe.app")).constData(), 0600), 0);

        const QUrl url = QUrl::fromLocalFile(folder.filePath(item));
        // Maps an empty optional to -1, and true or false to 1 or 0, to match the data columns.
        const auto asInt = [](std::optional<bool> fact) { return fact ? int(*fact) : -1; };
        QCOMPARE(asInt(FileFacts::isDirectory(url)), directory);
        QCOMPARE(asInt(FileFacts::isPackage(url)), package);
    }

    void otherSchemesHaveNoFacts()
    {
        const QUrl url(QStringLiteral("https://example.org/Quorvane.app"));
        QVERIFY(!FileFacts::isDirectory(url));
        QVERIFY(!FileFacts::isPackage(url));
        // An empty URL gives no answer either.
        QVERIFY(!FileFacts::isDirectory(QUrl()));
    }

    void packageExtensionsAreLowerCase()
    {
        // The comparison lower-cases the name only; an entry with capitals
        // would never match.
        QVERIFY(FileFacts::packageExtensions().contains(QStringLiteral("app")));
        // Every entry must already be lower case.
        for (const QString &extension : FileFacts::packageExtensions())
            QCOMPARE(extension, extension.toLower());
    }

    void pathExtension_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("extension");

        QTest::newRow("application") << "/Applications/Quorvane.app"
                                     << "app";
        QTest::newRow("capitals kept") << "/Applications/Quorvane.APP"
                                       << "APP";
        // A trailing slash is ignored, so the last name still ends in .app.
        QTest::newRow("trailing slash") << "/Applications/Quorvane.app/"
                                        << "app";
        QTest::newRow("last dot only") << "/tmp/archive.tar.gz"
                                       << "gz";
        QTest::newRow("none") << "/usr/bin/env"
                              << "";
        // Only the last name counts, so a dot in a folder above it yields nothing.
        QTest::newRow("dot in a folder name only") << "/tmp/v1.2/notes"
                                                   << "";
        // A leading dot on its own does not start an extension.
        QTest::newRow("hidden name") << "/home/ann/.profile"
                                     << "";
        QTest::newRow("hidden name with extension") << "/home/ann/.Quorvane.app"
                                                    << "app";
        // A dot with nothing after it gives an empty extension.
        QTest::newRow("trailing dot") << "/tmp/name."
                                      << "";
        QTest::newRow("root") << "/"
                              << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void pathExtension()
    {
        QFETCH(QString, path);
        QFETCH(QString, extension);
        QCOMPARE(FileFacts::pathExtension(path), extension);
        // The URL form must agree with the string form; the empty row is checked in string form
        // only.
        if (!path.isEmpty())
            QCOMPARE(FileFacts::pathExtension(QUrl::fromLocalFile(path)), extension);
    }
};

QTEST_GUILESS_MAIN(TestFileFacts)
#include "tst_filefacts.moc"
