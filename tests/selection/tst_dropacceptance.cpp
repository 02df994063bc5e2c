/*
 * Tests the drop rules directly, without a widget, over a real tree of bundles, folders, plain
 * files, links, a named pipe and a symbolic link loop. isAcceptable decides whether a dragged item
 * is taken on entry. acceptedFiles turns a drop into deliveries, searching folders in walk order
 * and keeping drop order and duplicates. choose applies a choice test and a stop token to those
 * deliveries, stopping at the first item that passes. The remaining tests cover folder mode,
 * derived from the expected extensions, and which dragged URLs count as local files.
 */
#include "files/DirectoryWalk.h"
#include "selection/DropAcceptance.h"
#include "support/BundleFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <stop_token>

#include <sys/stat.h>

// Which dropped items the drop area takes, over a real tree of bundles,
// folders, plain files, links and a pipe.
class TestDropAcceptance : public QObject
{
    Q_OBJECT

public:
    QUrl url(const QString &relative) const { return QUrl::fromLocalFile(m_root.filePath(relative)); }

    // Maps URLs back to paths relative to the tree, so comparisons read like the data rows.
    QStringList relative(const QList<QUrl> &urls) const
    {
        QStringList paths;
        for (const QUrl &file : urls)
            paths.append(m_root.relativeFilePath(file.toLocalFile()));
        return paths;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_root.setPath(m_folder.path());
        const QString root = m_folder.path();
        // The original-case bundle; QUORVANE.APP below checks that the extension is matched
        // without regard to case.
        BundleFixture::makeApp(root, "Quorvane.app", BundleFixture::quorvaneInfo(), BundleFixture::Format::Xml,
                               QByteArray("receipt"));
        BundleFixture::makeApp(root, "QUORVANE.APP", BundleFixture::quorvaneInfo());
        QVERIFY(m_root.mkpath("Kit.framework/Versions/A"));
        BundleFixture::writeFile(m_root.filePath("fake.app"), "a plain file");
        // Creates a named pipe called pipe.app; mkfifo returns 0 on success.
        QCOMPARE(::mkfifo(QFile::encodeName(m_root.filePath("pipe.app")).constData(), 0600), 0);
        // A symbolic link to a real bundle, which is refused on entry.
        QVERIFY(QFile::link(m_root.filePath("Quorvane.app"), m_root.filePath("link.app")));

        // Inside Plain: a nested find, a hidden bundle, a bundle in a hidden folder, a bundle
        // nested in another bundle, and a plain file with the app extension.
        BundleFixture::makeApp(m_root.filePath("Plain/Sub"), "Found.app", {});
        BundleFixture::makeApp(m_root.filePath("Plain"), ".Hidden.app", {});
        BundleFixture::makeApp(m_root.filePath("Plain/.cache"), "Secret.app", {});
        const QString outer = BundleFixture::makeApp(m_root.filePath("Plain"), "Outer.app", {});
        BundleFixture::makeApp(outer + "/Contents/Helpers", "Inner.app", {});
        BundleFixture::writeFile(m_root.filePath("Plain/notes.app"), "a plain file, found by name");
        BundleFixture::writeFile(m_root.filePath("Plain/readme.txt"), "text");

        QVERIFY(m_root.mkpath("Empty"));
        BundleFixture::makeApp(m_root.filePath("HiddenOnly"), ".Quorvane.app", BundleFixture::quorvaneInfo());
        BundleFixture::makeApp(m_root.filePath("Loop"), "Q.app", {});
        // Loop/self points back at Loop, so a search that followed links would never end; the find
        // is still delivered once.
        QVERIFY(QFile::link(m_root.filePath("Loop"), m_root.filePath("Loop/self")));
    }

    void acceptance_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("expectedExt");
        QTest::addColumn<bool>("acceptedOnEntry");
        QTest::addColumn<QStringList>("delivered"); // sorted

        const QStringList app{"app"};
        const QStringList folder{"folder"};
        QTest::newRow("application") << "Quorvane.app" << app << true << QStringList{"Quorvane.app"};
        QTest::newRow("application in capitals") << "QUORVANE.APP" << app << true << QStringList{"QUORVANE.APP"};
        QTest::newRow("another package") << "Kit.framework" << app << false << QStringList{};
        QTest::newRow("another package, expected")
            << "Kit.framework" << QStringList{"app", "framework"} << true << QStringList{"Kit.framework"};
        // Expected entries are compared case-sensitively, so "APP" does not match even though the
        // file's own extension is matched in any case.
        QTest::newRow("expected entry in capitals") << "Quorvane.app" << QStringList{"APP"} << false << QStringList{};
        QTest::newRow("plain file named .app") << "fake.app" << app << false << QStringList{};
        QTest::newRow("pipe named .app") << "pipe.app" << app << false << QStringList{};
        QTest::newRow("link to an application") << "link.app" << app << false << QStringList{};
        // Inner.app inside Outer.app and both hidden bundles are skipped, but notes.app is found
        // by name, though a plain file is refused when dropped directly.
        QTest::newRow("plain folder") << "Plain" << app << true
                                      << QStringList{"Plain/Outer.app", "Plain/Sub/Found.app", "Plain/notes.app"};
        QTest::newRow("folder without applications") << "Empty" << app << true << QStringList{};
        // The folder is taken on entry, but its only bundle is hidden and so not found; dropped
        // directly, it is taken.
        QTest::newRow("hidden application") << "HiddenOnly" << app << true << QStringList{};
        QTest::newRow("hidden application dropped itself")
            << "HiddenOnly/.Quorvane.app" << app << true << QStringList{"HiddenOnly/.Quorvane.app"};
        QTest::newRow("application inside an application")
            << "Plain/Outer.app" << app << true << QStringList{"Plain/Outer.app"};
        // Entries that cannot be read are refused on entry and deliver nothing.
        QTest::newRow("unreadable entry: below a plain file") << "fake.app/Contents" << app << false << QStringList{};
        QTest::newRow("unreadable entry: missing") << "Gone.app" << app << false << QStringList{};
        QTest::newRow("symbolic link loop") << "Loop" << app << true << QStringList{"Loop/Q.app"};
        // In folder mode a folder is delivered as itself and not searched, while a bundle or plain
        // file is refused.
        QTest::newRow("folder mode, plain folder") << "Plain" << folder << true << QStringList{"Plain"};
        QTest::newRow("folder mode, application") << "Quorvane.app" << folder << false << QStringList{};
        QTest::newRow("folder mode, plain file") << "fake.app" << folder << false << QStringList{};
    }

    void acceptance()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, expectedExt);
        QFETCH(bool, acceptedOnEntry);
        QFETCH(QStringList, delivered);

        // Folder mode is derived from the list, as the view does when a drag enters.
        const DropAcceptance rules(expectedExt, DropAcceptance::looksOnlyForFolders(expectedExt));
        QCOMPARE(rules.isAcceptable(url(item)), acceptedOnEntry);
        QStringList dropped = relative(rules.acceptedFiles({url(item)}));
        // Sorted because this test ignores walk order; folderFindsComeInWalkOrder checks order
        // separately.
        dropped.sort();
        QCOMPARE(dropped, delivered);
    }

    void folderFindsComeInWalkOrder()
    {
        // The expected order is the directory walk's own order, filtered to names ending in
        // ".app".
        const auto walked = DirectoryWalk::contents(url("Plain"));
        QVERIFY(walked);
        QList<QUrl> expected;
        for (const QUrl &item : *walked) {
            if (item.toLocalFile().endsWith(QLatin1String(".app")))
                expected.append(item);
        }
        const DropAcceptance rules({"app"}, false);
        QCOMPARE(rules.collectFolderContents(url("Plain")), expected);
        QCOMPARE(rules.acceptedFiles({url("Plain")}), expected);
    }

    void dropKeepsOrderAndDuplicates()
    {
        const DropAcceptance rules({"app"}, false);
        // fake.app is dropped, Loop is replaced in place by its find, and the repeated bundle is
        // delivered twice.
        const QList<QUrl> dropped{url("Quorvane.app"), url("fake.app"), url("Loop"), url("Quorvane.app")};
        QCOMPARE(relative(rules.acceptedFiles(dropped)), (QStringList{"Quorvane.app", "Loop/Q.app", "Quorvane.app"}));
    }

    void choose_data()
    {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QString>("passing"); // what the choice test takes; empty: no test
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("chosen"); // empty: none

        QTest::newRow("no test: all of them, the first chosen")
            << QStringList{"Quorvane.app", "Loop"} << "" << QStringList{"Quorvane.app", "Loop/Q.app"} << "Quorvane.app";
        // The test URL differs from QUORVANE.APP by case, so nothing passes and every delivery is
        // kept, the first one chosen.
        QTest::newRow("none passes: all of them, the first chosen")
            << QStringList{"fake.app", "Loop", "QUORVANE.APP"} << "Quorvane.app"
            << QStringList{"Loop/Q.app", "QUORVANE.APP"} << "Loop/Q.app";
        QTest::newRow("a later one passes: the search stops there")
            << QStringList{"fake.app", "Loop", "Quorvane.app", "QUORVANE.APP"} << "Quorvane.app"
            << QStringList{"Loop/Q.app", "Quorvane.app"} << "Quorvane.app";
        // Choosing stops before Plain, so its contents are never collected.
        QTest::newRow("the first passes: no folder is searched")
            << QStringList{"Quorvane.app", "Plain"} << "Quorvane.app" << QStringList{"Quorvane.app"} << "Quorvane.app";
        QTest::newRow("a find in a folder passes")
            << QStringList{"QUORVANE.APP", "Loop", "Quorvane.app"} << "Loop/Q.app"
            << QStringList{"QUORVANE.APP", "Loop/Q.app"} << "Loop/Q.app";
        QTest::newRow("nothing accepted")
            << QStringList{"fake.app", "Kit.framework"} << "Quorvane.app" << QStringList{} << "";
    }

    void choose()
    {
        QFETCH(QStringList, dropped);
        QFETCH(QString, passing);
        QFETCH(QStringList, files);
        QFETCH(QString, chosen);
        QList<QUrl> urls;
        for (const QString &item : dropped)
            urls.append(url(item));
        QList<QUrl> tested;
        // Left empty when passing is empty; an empty test means every delivery is kept and the
        // first is chosen.
        DropAcceptance::ChoiceTest isChoice;
        if (!passing.isEmpty()) {
            isChoice = [&tested, passing = url(passing)](const QUrl &file) {
                tested.append(file);
                return file == passing;
            };
        }

        const DropChoice choice = DropAcceptance({"app"}, false).choose(urls, isChoice);

        QCOMPARE(relative(choice.files), files);
        // A drop with no deliveries has no chosen item at all.
        QCOMPARE(choice.chosen, chosen.isEmpty() ? std::nullopt : std::optional<QUrl>(url(chosen)));
        // Each delivered URL is tested once, in order, and nothing beyond.
        if (isChoice)
            QCOMPARE(tested, choice.files);
    }

    void folderSearchStopsAtTheChoice()
    {
        const QList<QUrl> finds = DropAcceptance({"app"}, false).collectFolderContents(url("Plain"));
        QCOMPARE(finds.size(), 3);
        // For each of the three finds, choosing stops exactly there. Later finds and the trailing
        // Quorvane.app are neither tested nor delivered.
        for (qsizetype passing = 0; passing < finds.size(); ++passing) {
            QList<QUrl> tested;
            const DropChoice choice =
                DropAcceptance({"app"}, false).choose({url("Plain"), url("Quorvane.app")}, [&](const QUrl &file) {
                    tested.append(file);
                    return file == finds.at(passing);
                });
            // first(n) gives the first n finds, e.g. passing 1 expects the first two.
            QCOMPARE(choice.files, finds.first(passing + 1));
            QCOMPARE(tested, choice.files);
            QCOMPARE(choice.chosen, std::optional<QUrl>(finds.at(passing)));
        }
    }

    void stopRequestEndsTheChoice()
    {
        std::stop_source stop;
        int tests = 0;
        const DropChoice choice = DropAcceptance({"app"}, false)
                                      .choose(
                                          {url("Quorvane.app"), url("Plain"), url("QUORVANE.APP")},
                                          [&](const QUrl &) {
                                              ++tests;
                                              // A stop requested during the first test ends the
                                              // choice before Plain is walked, keeping only what
                                              // was already tested.
                                              stop.request_stop();
                                              return false;
                                          },
                                          stop.get_token());
        QCOMPARE(tests, 1);
        QCOMPARE(relative(choice.files), QStringList{"Quorvane.app"});
    }

    void folderModeIsTheEntryFolder_data()
    {
        QTest::addColumn<QStringList>("expectedExt");
        QTest::addColumn<bool>("folderMode");
        QTest::newRow("default") << QStringList{"app"} << false;
        // Only the exact lowercase entry "folder" turns folder mode on; "Folder" and an empty list
        // leave it off.
        QTest::newRow("folder among others") << QStringList{"app", "folder"} << true;
        QTest::newRow("capitals") << QStringList{"Folder"} << false;
        QTest::newRow("empty") << QStringList{} << false;
    }

    void folderModeIsTheEntryFolder()
    {
        QFETCH(QStringList, expectedExt);
        QFETCH(bool, folderMode);
        QCOMPARE(DropAcceptance::looksOnlyForFolders(expectedExt), folderMode);
    }

    void draggedFileURLs_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QList<QUrl>>("files");

        const QUrl app = QUrl::fromLocalFile("/Applications/Quorvane.app");
        QTest::newRow("local file") << QList<QUrl>{app} << QList<QUrl>{app};
        // A localhost host counts as local and is normalised to a plain file URL.
        QTest::newRow("localhost") << QList<QUrl>{QUrl("file://localhost/Applications/Quorvane.app")}
                                   << QList<QUrl>{app};
        // Percent escapes are decoded, so %20 and %23 become a space and a '#'.
        QTest::newRow("escaped characters") << QList<QUrl>{QUrl("file:///tmp/Quorvane%20%232.app")}
                                            << QList<QUrl>{QUrl::fromLocalFile("/tmp/Quorvane #2.app")};
        // A file URL naming another host is not local and is dropped, like a web address.
        QTest::newRow("another computer") << QList<QUrl>{QUrl("file://server/share/Quorvane.app")} << QList<QUrl>{};
        QTest::newRow("web address") << QList<QUrl>{QUrl("https://example.org/Quorvane.app")} << QList<QUrl>{};
        QTest::newRow("mixed, order kept")
            << QList<QUrl>{QUrl("https://example.org/a"), QUrl::fromLocalFile("/b"), QUrl::fromLocalFile("/a")}
            << QList<QUrl>{QUrl::fromLocalFile("/b"), QUrl::fromLocalFile("/a")};
    }

    void draggedFileURLs()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QList<QUrl>, files);
        QCOMPARE(DropAcceptance::draggedFileURLs(urls), files);
    }

private:
    QTemporaryDir m_folder;
    QDir m_root;
};

// Runs under a QCoreApplication, since no widget is created here.
QTEST_GUILESS_MAIN(TestDropAcceptance)
#include "tst_dropacceptance.moc"
