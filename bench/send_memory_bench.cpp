// The memory a send leaves behind, by how it ends: the service accepted,
// answered HTTP 500, or the connection was reset before an answer came.
//
//   send_memory_bench [SENDS]
//
// For each kind, a process of its own sends SENDS requests (default 1000)
// one after another through the program's sender (MigrationSender: the
// building of the request, the network module's loader, the judging of the
// reply) to a local HTTPS server in another process, and takes its
// resident memory after the first 100 sends and after the last, each time
// once freed memory has been given back to the system (malloc_trim), so
// that what is counted is what is still held; the growth before that is
// shown beside it. Prints one line per kind;
// exits with 1 when a kind grows by more than 1 kB per send or a send ends
// otherwise than its kind says.

#include "request/MigrationSender.h"
#include "support/HttpsTestServer.h"
#include "support/TestCertificate.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QTextStream>

#include <malloc.h>

namespace {

constexpr int warmUpSends = 100;
constexpr double growthLimitKbPerSend = 1.0;

const QStringList kinds{"accepted", "HTTP 500", "reset"};

ScriptedReply replyOfKind(const QString &kind)
{
    if (kind == QLatin1String("HTTP 500"))
        return ScriptedReply::json(500, "<html>Internal Server Error</html>");
    if (kind == QLatin1String("reset"))
        return ScriptedReply::of(ScriptedReply::Kind::resetAfterRequest);
    return ScriptedReply::json(200, R"({"status":200,"error":""})");
}

bool endsAsItsKind(const SendResult &result, const QString &kind)
{
    if (kind == QLatin1String("HTTP 500"))
        return result.cause == FailureCause::serviceError;
    if (kind == QLatin1String("reset"))
        return result.cause == FailureCause::connectionLost;
    return result.accepted;
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Resident memory as it is, and once freed memory went back to the system.
struct Resident
{
    long asItIs = 0;
    long held = 0;
};

Resident resident()
{
    Resident figures;
    figures.asItIs = residentKb();
    malloc_trim(0);
    figures.held = residentKb();
    return figures;
}

// The server: answers every request as the kind says, prints its port and
// its certificate, and runs until it is ended.
int serve(const QString &kind)
{
    TestCertificate certificate;
    if (!certificate.isValid())
        return 1;
    HttpsTestServer server(certificate.serverConfiguration());
    server.setReplies(QList<ScriptedReply>(1'000'000, replyOfKind(kind)));
    QTextStream out(stdout);
    out << "site " << server.siteRoot() << '\n' << certificate.pem() << Qt::flush;
    return QCoreApplication::exec();
}

// One kind: prints "kind <kB held after the warm-up> <kB held at the end> <sends> <sends that ended
// otherwise> <kB as it is after the warm-up> <kB as it is at the end>".
int measure(const QString &kind, int sends)
{
    QProcess server;
    server.start(QCoreApplication::applicationFilePath(), {"--serve", kind});
    QByteArray announcement;
    while (!announcement.contains("-----END CERTIFICATE-----") && server.waitForReadyRead(30000))
        announcement += server.readAllStandardOutput();
    const QByteArray siteRoot = announcement.split('\n').value(0).mid(5).trimmed();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(QSslCertificate::fromData(announcement.mid(announcement.indexOf('\n') + 1)));
    QSslConfiguration::setDefaultConfiguration(configuration);

    TestEnvironment test;
    MigrationSender sender(test.environment().networkModule, test.settingsFile());
    const QUrl endpoint(QString::fromLatin1(siteRoot) + "/ressources/quorvane/migration2.php");
    const RequestFields fields{{QString::fromLatin1(RequestField::email), FieldValue("ann.lee@example.org")},
                               {QString::fromLatin1(RequestField::bundleID), FieldValue("com.tarnvik.Quorvane")}};
    int otherwise = 0;
    Resident warmedUp;
    QEventLoop loop;
    QObject::connect(&sender, &MigrationSender::finished, &loop, [&](const SendResult &result) {
        otherwise += endsAsItsKind(result, kind) ? 0 : 1;
        loop.quit();
    });
    for (int i = 0; i < sends; ++i) {
        if (i == warmUpSends)
            warmedUp = resident();
        sender.send(endpoint, fields, QStringLiteral("-----KVRequestBoundary-----"), std::chrono::seconds(60));
        loop.exec();
    }
    const Resident end = resident();
    server.kill();
    server.waitForFinished();
    QTextStream(stdout) << "kind " << warmedUp.held << ' ' << end.held << ' ' << sends << ' ' << otherwise << ' '
                        << warmedUp.asItIs << ' ' << end.asItIs << '\n';
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.value(0) == QLatin1String("--serve"))
        return serve(arguments.value(1));
    if (arguments.value(0) == QLatin1String("--measure"))
        return measure(arguments.value(1), arguments.value(2).toInt());

    const int sends = arguments.isEmpty() ? 1000 : arguments.first().toInt();
    QTextStream out(stdout);
    out << Qt::fixed << qSetRealNumberPrecision(2);
    bool withinLimit = true;
    for (const QString &kind : kinds) {
        QProcess run;
        run.start(QCoreApplication::applicationFilePath(), {"--measure", kind, QString::number(sends)});
        run.waitForFinished(-1);
        const QList<QByteArray> figures = run.readAllStandardOutput().trimmed().split(' ');
        if (figures.value(0) != "kind" || figures.size() != 7) {
            out << kind << ": the run failed\n";
            withinLimit = false;
            continue;
        }
        const long warmedUp = figures.value(1).toLong();
        const long end = figures.value(2).toLong();
        const int otherwise = figures.value(4).toInt();
        const double perSend = double(end - warmedUp) / (sends - warmUpSends);
        const long grownAsItIs = figures.value(6).toLong() - figures.value(5).toLong();
        out << sends << " sends, " << kind << ": resident " << warmedUp / 1024.0 << " MiB after " << warmUpSends << ", "
            << end / 1024.0 << " MiB after " << sends << " (" << (end - warmedUp) / 1024.0 << " MiB, " << perSend
            << " kB a send; " << grownAsItIs / 1024.0 << " MiB before freed memory went back)"
            << (otherwise ? QStringLiteral("; %1 ended otherwise").arg(otherwise) : "") << '\n';
        out.flush();
        withinLimit = withinLimit && perSend <= growthLimitKbPerSend && otherwise == 0;
    }
    return withinLimit ? 0 : 1;
}
