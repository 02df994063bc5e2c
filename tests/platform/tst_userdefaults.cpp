/*
 * Tests UserDefaults, a settings store tied to one file path. `registerDefaults` gives in-memory
 * fallbacks, `boolForKey` prefers a stored value over a registered one, and `setBool` writes and
 * reports success. It is callable on a const object and from another thread. The tests cover
 * precedence, strict parsing of true, paths that cannot be written, a file-size limit that blocks
 * both reading and writing, and a FIFO in place of the file.
 */
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TestUserDefaults : public QObject
{
    Q_OBJECT

private slots:
    void registeredDefaultAnswersButIsNeverWritten()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath("settings.conf");
        UserDefaults defaults(file);
        QVERIFY(!defaults.boolForKey("Migrated"));
        defaults.registerDefaults({{"Migrated", true}});
        QVERIFY(defaults.boolForKey("Migrated"));
        // Registering defaults must not create the file.
        QVERIFY(!QFile::exists(file));
    }

    void storedValueWinsOverTheRegisteredOne()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath("settings.conf");
        UserDefaults writer(file);
        QVERIFY(writer.setBool(true, "Migrated"));

        // A fresh instance on the same path sees only what the file holds.
        UserDefaults reader(file); // as on the next launch
        reader.registerDefaults({{"Migrated", false}});
        QVERIFY(reader.boolForKey("Migrated"));
    }

    void setBoolWorksFromAnotherThread()
    {
        QTemporaryDir folder;
        const UserDefaults defaults(folder.filePath("settings.conf"));
        bool written = false;
        // `setBool` is called on a const object from a worker thread. The result is read back on
        // the test thread once the worker has finished.
        std::unique_ptr<QThread> worker(QThread::create([&] { written = defaults.setBool(true, "Migrated"); }));
        worker->start();
        // A 10-second wait lets a hang fail the test instead of blocking it.
        QVERIFY(worker->wait(10000));
        QVERIFY(written);
        QVERIFY(defaults.boolForKey("Migrated"));
    }

    void setBoolReportsAFileThatCannotBeWritten()
    {
        QTemporaryDir folder;
        // A regular file where the settings folder should be: no user, root
        // included, can create the settings file below it.
        QFile blocker(folder.filePath("tarnvik"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const UserDefaults defaults(folder.filePath("tarnvik/settings.conf"));
        // The write fails because a path component is not a folder, whatever the permissions.
        QVERIFY(!defaults.setBool(true, "Migrated"));
    }

    void setBoolReportsASettingsPathThatIsAFolder()
    {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir("settings.conf"));
        const UserDefaults defaults(folder.filePath("settings.conf"));
        QVERIFY(!defaults.setBool(true, "Migrated"));
        // The failed write leaves no value behind, so the key still reads false.
        QVERIFY(!defaults.boolForKey("Migrated"));
    }

    void onlyABooleanTrueReadsAsTrue_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true, as written") << QByteArray("true") << true;
        // Case does not matter: "TRUE" counts as true.
        QTest::newRow("TRUE") << QByteArray("TRUE") << true;
        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("no") << QByteArray("no") << false;
        QTest::newRow("garbage") << QByteArray("garbage") << false;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("empty") << QByteArray("") << false;
        // A comma-separated value must not read as true even if every part is "true".
        QTest::newRow("a list") << QByteArray("true, true") << false;
    }

    void onlyABooleanTrueReadsAsTrue()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, expected);
        QTemporaryDir folder;
        const QString file = folder.filePath("settings.conf");
        QFile settings(file);
        QVERIFY(settings.open(QIODevice::WriteOnly));
        // Written in the INI layout, with the key under a `[General]` section.
        settings.write("[General]\nMigrated=" + stored + "\n");
        settings.close();

        UserDefaults defaults(file);
        defaults.registerDefaults({{"Migrated", false}});
        QCOMPARE(defaults.boolForKey("Migrated"), expected);
    }

    // The file holds one key: past the size limit it is neither read (the
    // value reads as the registered one) nor rewritten, however large.
    void anOversizeSettingsFileIsLeftAsItIs_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("read");
        // A file of exactly `maximumFileSize` bytes is still read; one byte more is not.
        QTest::newRow("at the limit") << UserDefaults::maximumFileSize << true;
        QTest::newRow("one byte past the limit") << UserDefaults::maximumFileSize + 1 << false;
        // `ftruncate` extends the file with a hole, so 1 GiB costs almost no disk space.
        QTest::newRow("1 GiB, sparse") << (qint64(1) << 30) << false;
    }

    void anOversizeSettingsFileIsLeftAsItIs()
    {
        QFETCH(qint64, size);
        QFETCH(bool, read);
        QTemporaryDir folder;
        const QByteArray path = QFile::encodeName(folder.filePath("settings.conf"));
        {
            // The key first, then zero bytes up to the size (a hole, on disk).
            const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            QVERIFY(file >= 0);
            const QByteArray head("[General]\nMigrated=true\n");
            QCOMPARE(::write(file, head.constData(), size_t(head.size())), ssize_t(head.size()));
            // Pads with zeros after the head, so the file is exactly `size` bytes long.
            QCOMPARE(::ftruncate(file, size), 0);
            ::close(file);
        }
        // Zero-initialised so that fields left unset compare equal.
        struct stat before
        {
        };
        QCOMPARE(::stat(path.constData(), &before), 0);

        UserDefaults defaults(QFile::decodeName(path));
        defaults.registerDefaults({{"Migrated", false}});
        QCOMPARE(defaults.boolForKey("Migrated"), read);
        if (read)
            return;
        // Writing an oversize file must be refused outright.
        QVERIFY(!defaults.setBool(true, "Migrated"));
        struct stat after
        {
        };
        QCOMPARE(::stat(path.constData(), &after), 0);
        // Same size and modification time: not rewritten in place.
        QCOMPARE(after.st_size, before.st_size);
        QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        QCOMPARE(after.st_ino, before.st_ino); // not replaced by a new file either
    }

    // A FIFO would block a plain read until a writer comes; the settings
    // are then simply absent, and nothing is written into it.
    void aSettingsFileThatIsNoRegularFileIsIgnored()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath("settings.conf");
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        UserDefaults defaults(file);
        defaults.registerDefaults({{"Migrated", false}});

        bool read = true;
        bool written = true;
        // Both calls run on a worker, so a blocking FIFO open hangs only the worker. The initial
        // true values make a call that never returns fail the checks.
        std::unique_ptr<QThread> worker(QThread::create([&] {
            read = defaults.boolForKey("Migrated");
            written = defaults.setBool(true, "Migrated");
        }));
        worker->start();
        QVERIFY2(worker->wait(10000), "reading or writing the settings blocked on a FIFO");
        QVERIFY(!read);
        QVERIFY(!written);
        struct stat status
        {
        };
        QCOMPARE(::lstat(QFile::encodeName(file).constData(), &status), 0);
        // `lstat` confirms the path is still the FIFO, not replaced by a regular file.
        QVERIFY(S_ISFIFO(status.st_mode));
    }
};

QTEST_GUILESS_MAIN(TestUserDefaults)
#include "tst_userdefaults.moc"
