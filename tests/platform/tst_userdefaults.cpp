#include "platform/UserDefaults.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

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
        QVERIFY(!QFile::exists(file));
    }

    void storedValueWinsOverTheRegisteredOne()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath("settings.conf");
        UserDefaults writer(file);
        QVERIFY(writer.setBool(true, "Migrated"));

        UserDefaults reader(file); // as on the next launch
        reader.registerDefaults({{"Migrated", false}});
        QVERIFY(reader.boolForKey("Migrated"));
    }

    void setBoolWorksFromAnotherThread()
    {
        QTemporaryDir folder;
        const UserDefaults defaults(folder.filePath("settings.conf"));
        bool written = false;
        std::unique_ptr<QThread> worker(
            QThread::create([&] { written = defaults.setBool(true, "Migrated"); }));
        worker->start();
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
        QVERIFY(!defaults.setBool(true, "Migrated"));
    }
};

QTEST_GUILESS_MAIN(TestUserDefaults)
#include "tst_userdefaults.moc"
