/*
 * Tests the loader module: where the program looks for its shared library, that a loader is only
 * made from a real library, and that a loader made from the built library sends over HTTPS. The
 * search test builds a throwaway installation in a temporary folder. It copies the built module
 * into the places each row lists, then asks for the standard location given only the program's
 * folder. The sending test runs a local HTTPS server with a certificate trusted in this process
 * alone, and checks both ends of one POST.
 */
#include "network/UrlLoaderModule.h"
#include "support/BundleFixture.h"
#include "support/HttpsTestServer.h"
#include "support/TestCertificate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

// The network module: where the program finds it, and a loader made by it
// that really sends.
namespace {

constexpr int patience = 30000; // ms; only a bound for a hung test, never a measurement

// Path of the module built with the tests, fixed at compile time; every copy is made from it and
// the sending test loads it directly.
const QString builtModule = QStringLiteral(QUORVANE_NETWORK_MODULE);

} // namespace

class TestUrlLoaderModule : public QObject
{
    Q_OBJECT

private slots:
    void theModuleIsFoundBesideTheProgramOrInItsLibraryFolder_data()
    {
        QTest::addColumn<QStringList>("copies"); // relative to the installation's root
        QTest::addColumn<QString>("found");      // empty: none
        // The build's own library folder: lib/<multiarch>/... in a Debian build.
        const QString privateFolder = QStringLiteral(QUORVANE_PRIVATE_LIBDIR "/");
        const QString name = UrlLoaderModule::fileName();
        QTest::newRow("installed") << QStringList{privateFolder + name} << privateFolder + name;
        QTest::newRow("beside the program, as in the build folder") << QStringList{"bin/" + name} << "bin/" + name;
        // With copies in both places the one in the program's folder is expected, so the search
        // looks there before the library folder.
        QTest::newRow("beside the program wins") << QStringList{"bin/" + name, privateFolder + name} << "bin/" + name;
        QTest::newRow("nowhere") << QStringList() << QString();
    }

    void theModuleIsFoundBesideTheProgramOrInItsLibraryFolder()
    {
        QFETCH(QStringList, copies);
        QFETCH(QString, found);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("bin"));
        for (const QString &copy : copies) {
            QVERIFY(QDir(root.path()).mkpath(QFileInfo(copy).path()));
            QVERIFY(QFile::copy(builtModule, root.filePath(copy)));
        }
        // The temporary root stands for the installation and its "bin" folder for the program's
        // folder, the only input the search gets.
        const QString location = UrlLoaderModule::standardLocation(root.filePath("bin"));
        // Compared relative to the root so rows can name paths without the temporary folder; an
        // empty result becomes an empty string, as in the "nowhere" row.
        QCOMPARE(location.isEmpty() ? QString() : QDir(root.path()).relativeFilePath(location), found);
        if (!found.isEmpty())
            QVERIFY(UrlLoaderModule::makeLoader(location));
    }

    void noLoaderWithoutAModule_data()
    {
        QTest::addColumn<QString>("kind");
        // "none" leaves the path empty; the other two rows name the module's file in an empty
        // folder, once absent and once as plain text.
        QTest::newRow("no path") << "none";
        QTest::newRow("missing file") << "missing";
        QTest::newRow("not a library") << "text";
    }

    void noLoaderWithoutAModule()
    {
        QFETCH(QString, kind);
        QTemporaryDir folder;
        QString path;
        if (kind == "missing") {
            path = folder.filePath(UrlLoaderModule::fileName());
        } else if (kind == "text") {
            path = folder.filePath(UrlLoaderModule::fileName());
            BundleFixture::writeFile(path, "not a shared library");
        }
        QVERIFY(!UrlLoaderModule::makeLoader(path));
    }

    void aLoaderFromTheModuleSends()
    {
        const TestCertificate certificate;
        QVERIFY2(certificate.isValid(), qPrintable(certificate.error()));
        certificate.trustInThisProcess();
        HttpsTestServer server(certificate.serverConfiguration());
        server.setReplies({ScriptedReply::json(200, "answered")});

        std::unique_ptr<UrlLoader> loader = UrlLoaderModule::makeLoader(builtModule);
        QVERIFY(loader);
        UrlRequest request;
        request.url = QUrl(server.siteRoot() + "/ressources/quorvane/migration2.php");
        request.httpMethod = "POST";
        request.body = "field=value";
        // Zero means no answer yet; the callback sets the status code, or -1 when the response or
        // its code is missing, so the wait below ends on any answer.
        std::atomic<int> status = 0;
        QByteArray body;
        loader->startTransfer(request,
                              [&](std::optional<QByteArray> answer, std::optional<UrlResponse> response, auto) {
                                  body = answer.value_or(QByteArray());
                                  status = response && response->statusCode ? *response->statusCode : -1;
                              });
        // Polls while running the event loop, so a transfer that needs the loop can finish.
        QTRY_VERIFY_WITH_TIMEOUT(status != 0, patience);
        QCOMPARE(int(status), 200);
        QCOMPARE(body, QByteArray("answered"));
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().body, QByteArray("field=value"));
    }
};

QTEST_GUILESS_MAIN(TestUrlLoaderModule)
#include "tst_urlloadermodule.moc"
