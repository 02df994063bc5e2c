// The migration request with a large store receipt, measured side by side
// with a command-line tool doing the same job, in interleaved pairs. Each
// mode prints one line per pair; script/bench turns them into its rows.
//
//   request_bench build RECEIPT_BYTES PAIRS
//       "pair <ms to build> <ms for base64 -w0 of the receipt> <extra kB while building>"
//       Each build runs in a process of its own, as the program's first
//       send does.
//   request_bench send RECEIPT_BYTES URL CA_PEM CURL_HTTP_OPTION PAIRS
//       "pair <ms to send> <ms for curl> <extra kB while sending> <curl's peak kB>
//             <processor ms of the send> <processor ms of curl>
//             <ms for a bare QNetworkAccessManager post> <curl's own time_total in ms>"
//       URL is a site root; the request goes to its migration endpoint,
//       which trusts CA_PEM only inside this process. The request takes
//       HTTP/2 where the server offers it; a server that offers HTTP/1.1
//       only gets the HTTP/1.1 row. The bare post is the floor Qt's network
//       stack allows: the same body and header fields, from the main thread
//       with nothing of the program around it. curl's time_total leaves out
//       its process start and exit.
// Both first print "sizes <receipt bytes> <body bytes>".

#include "network/NetworkUrlLoader.h"
#include "platform/Bundle.h"
#include "request/MigrationRequest.h"
#include "request/RequestFields.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

const QString boundary = QStringLiteral("-----KVRequestBoundary-----");

// VmRSS or VmHWM of this process in kB.
long memoryFigure(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Starts a new peak: VmHWM falls back to the current resident size.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void writeBundle(const QString &path, qint64 receiptSize)
{
    QDir().mkpath(path + "/Contents/_MASReceipt");
    QFile info(path + "/Contents/Info.plist");
    info.open(QIODevice::WriteOnly);
    info.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>com.tarnvik.Quorvane</string>
<key>CFBundleName</key><string>Quorvane</string>
<key>CFBundleVersion</key><string>2741</string>
<key>CFBundleShortVersionString</key><string>4.2.1</string>
</dict></plist>
)");
    // Written in small chunks, so that making the file leaves no peak.
    QFile receipt(path + "/Contents/_MASReceipt/receipt");
    receipt.open(QIODevice::WriteOnly);
    QRandomGenerator generator(1);
    std::vector<quint32> chunk(16384);
    for (qint64 written = 0; written < receiptSize;) {
        generator.fillRange(chunk.data(), chunk.size());
        const qint64 length = std::min<qint64>(qint64(chunk.size() * sizeof(quint32)), receiptSize - written);
        receipt.write(reinterpret_cast<const char *>(chunk.data()), length);
        written += length;
    }
}

// What the program does between the send button and the transfer: open
// the bundle, collect the fields, build the request with its body.
UrlRequest buildRequest(const QString &bundlePath, const QUrl &endpoint)
{
    const std::optional<Bundle> bundle = Bundle::open(QUrl::fromLocalFile(bundlePath), QString("en"));
    const RequestFields fields = collectRequestFields(*bundle, QStringLiteral("ann@example.org"), QString("en"));
    return makeMigrationRequest(endpoint, fields, boundary);
}

// Bytes read once, front to back.
class ByteStream : public QIODevice
{
public:
    explicit ByteStream(const QByteArray &bytes)
        : m_bytes(bytes)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_position; }
    qint64 size() const override { return m_bytes.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 length = std::min(maxSize, m_bytes.size() - m_position);
        if (length <= 0)
            return -1;
        std::memcpy(data, m_bytes.constData() + m_position, size_t(length));
        m_position += length;
        return length;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray m_bytes;
    qint64 m_position = 0;
};

struct ChildRun
{
    double milliseconds = -1;
    double processorMilliseconds = -1; // user and system time
    long peakKilobytes = -1;
    int status = -1;
};

double processorMilliseconds(const rusage &usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Processor time used so far by all threads of this process.
double ownProcessorMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return processorMilliseconds(usage);
}

// Runs a command to its end, its output into the file (else thrown away);
// its wall time and peak resident size.
ChildRun runChild(const std::vector<std::string> &command, const std::string &outputPath = "/dev/null")
{
    std::vector<char *> arguments;
    for (const std::string &argument : command)
        arguments.push_back(const_cast<char *>(argument.c_str()));
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ChildRun run;
    QElapsedTimer timer;
    timer.start();
    pid_t child = 0;
    if (posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ) == 0) {
        rusage usage{};
        wait4(child, &run.status, 0, &usage);
        run.milliseconds = double(timer.nsecsElapsed()) / 1e6;
        run.processorMilliseconds = processorMilliseconds(usage);
        run.peakKilobytes = usage.ru_maxrss;
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// One build, as the program's first send makes it: in a process that has
// not built a request before, so that the body's memory is fresh.
int buildOnce(const QString &bundlePath)
{
    const QUrl endpoint = *migrationEndpoint(QStringLiteral("https://127.0.0.1:9"));
    const long before = memoryFigure("VmRSS:");
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    const UrlRequest request = buildRequest(bundlePath, endpoint);
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
    const long extra = memoryFigure("VmHWM:") - before;
    std::printf("%.2f %ld %lld\n", milliseconds, extra, static_cast<long long>(request.body.size()));
    return 0;
}

int build(const QString &bundlePath, const QString &receiptPath, int pairs)
{
    const std::vector<std::string> base64{"base64", "-w0", receiptPath.toStdString()};
    runChild(base64); // the receipt in the file cache
    for (int pair = 0; pair < pairs; ++pair) {
        QProcess ours;
        ours.start(QCoreApplication::applicationFilePath(), {QStringLiteral("build-once"), bundlePath});
        ours.waitForFinished(-1);
        const QList<QByteArray> figures = ours.readAllStandardOutput().trimmed().split(' ');
        if (ours.exitCode() != 0 || figures.size() != 3) {
            std::fprintf(stderr, "request_bench: building failed\n");
            return 1;
        }
        if (pair == 0)
            std::printf("sizes %lld %s\n", static_cast<long long>(QFileInfo(receiptPath).size()),
                        figures.at(2).constData());
        const ChildRun tool = runChild(base64);
        std::printf("pair %s %.2f %s\n", figures.at(0).constData(), tool.milliseconds, figures.at(1).constData());
        std::fflush(stdout);
    }
    return 0;
}

int send(const QString &bundlePath, const QString &siteRoot, const QString &caPath, const QString &curlHttpOption,
         int pairs, const QString &scratch)
{
    QSslConfiguration trust = QSslConfiguration::defaultConfiguration();
    trust.addCaCertificates(QSslCertificate::fromPath(caPath));
    QSslConfiguration::setDefaultConfiguration(trust);
    const QUrl endpoint = *migrationEndpoint(siteRoot);
    const UrlRequest request = buildRequest(bundlePath, endpoint);
    std::printf("sizes %lld %lld\n",
                static_cast<long long>(QFileInfo(bundlePath + "/Contents/_MASReceipt/receipt").size()),
                static_cast<long long>(request.body.size()));

    // curl posts the same bytes with the same header fields.
    const QString bodyPath = QDir(scratch).filePath(QStringLiteral("body"));
    {
        QFile body(bodyPath);
        body.open(QIODevice::WriteOnly);
        body.write(request.body);
    }
    std::vector<std::string> curl{"curl",      "--silent",          "--fail",        "--output",
                                  "/dev/null", "--write-out",       "%{time_total}", curlHttpOption.toStdString(),
                                  "--cacert",  caPath.toStdString()};
    const std::string curlReport = QDir(scratch).filePath(QStringLiteral("curl-time")).toStdString();
    for (const auto &[field, value] : request.headerFields) {
        curl.push_back("--header");
        curl.push_back((field + ": " + value).toStdString());
    }
    curl.push_back("--data-binary");
    curl.push_back("@" + bodyPath.toStdString());
    curl.push_back(endpoint.toString().toStdString());

    // One send, on a loader of its own as the program makes at its first
    // send; the status of the answer, or -1.
    // The main thread sleeps meanwhile, as the program's does.
    const auto sendOnce = [&request]() {
        std::atomic<int> status = -1;
        QEventLoop waiting;
        NetworkUrlLoader loader;
        loader.startTransfer(request, [&](auto, std::optional<UrlResponse> response, auto) {
            status = response && response->statusCode ? *response->statusCode : -1;
            QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
        });
        waiting.exec();
        return int(status);
    };
    // The same post through a bare QNetworkAccessManager, made afresh as
    // the loader is. Its body streams from a sequential device of known
    // length, the fastest upload Qt offers: the same bytes handed to post()
    // as a QByteArray, or in a QBuffer, took three to five times as long over
    // HTTP/2 here.
    const auto bareSendOnce = [&request]() {
        QNetworkAccessManager manager;
        QNetworkRequest bare(request.url);
        for (const auto &[field, value] : request.headerFields)
            bare.setRawHeader(field, value);
        bare.setHeader(QNetworkRequest::ContentLengthHeader, request.body.size());
        bare.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        ByteStream body(request.body);
        QNetworkReply *reply = manager.post(bare, &body);
        QEventLoop waiting;
        QObject::connect(reply, &QNetworkReply::finished, &waiting, &QEventLoop::quit);
        waiting.exec();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        delete reply;
        return status;
    };
    if (sendOnce() != 200 || bareSendOnce() != 200) { // TLS back end loaded, code warm
        std::fprintf(stderr, "request_bench: the server did not accept the request\n");
        return 1;
    }
    // Every other pair the bare post goes first, so that neither always
    // follows the other.
    int bareStatus = -1;
    double bareMilliseconds = -1;
    const auto bare = [&]() {
        QElapsedTimer timer;
        timer.start();
        bareStatus = bareSendOnce();
        bareMilliseconds = double(timer.nsecsElapsed()) / 1e6;
    };
    for (int pair = 0; pair < pairs; ++pair) {
        if (pair % 2 == 1)
            bare();
        const long before = memoryFigure("VmRSS:");
        resetPeak();
        QElapsedTimer timer;
        timer.start();
        const double processorBefore = ownProcessorMilliseconds();
        const int status = sendOnce();
        const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
        const double processor = ownProcessorMilliseconds() - processorBefore;
        const long extra = memoryFigure("VmHWM:") - before;
        const ChildRun tool = runChild(curl, curlReport);
        if (pair % 2 == 0)
            bare();
        QFile report(QString::fromStdString(curlReport));
        const double curlTotal = report.open(QIODevice::ReadOnly) ? report.readAll().trimmed().toDouble() * 1e3 : -1;
        if (status != 200 || tool.status != 0 || bareStatus != 200) {
            std::fprintf(stderr, "request_bench: a send failed (HTTP %d, curl %d, bare HTTP %d)\n", status, tool.status,
                         bareStatus);
            return 1;
        }
        std::printf("pair %.2f %.2f %ld %ld %.2f %.2f %.2f %.2f\n", milliseconds, tool.milliseconds, extra,
                    tool.peakKilobytes, processor, tool.processorMilliseconds, bareMilliseconds, curlTotal);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString mode = arguments.value(1);
    if (mode == QLatin1String("build-once") && arguments.size() == 3)
        return buildOnce(arguments.at(2));
    const qint64 receiptSize = arguments.value(2).toLongLong();
    QTemporaryDir folder;
    const QString bundlePath = folder.filePath(QStringLiteral("Quorvane.app"));
    writeBundle(bundlePath, receiptSize);
    const QString receiptPath = bundlePath + QStringLiteral("/Contents/_MASReceipt/receipt");
    if (mode == QLatin1String("build") && arguments.size() == 4)
        return build(bundlePath, receiptPath, arguments.at(3).toInt());
    if (mode == QLatin1String("send") && arguments.size() == 7)
        return send(bundlePath, arguments.at(3), arguments.at(4), arguments.at(5), arguments.at(6).toInt(),
                    folder.path());
    std::fprintf(stderr,
                 "usage: request_bench build RECEIPT_BYTES PAIRS\n"
                 "       request_bench send RECEIPT_BYTES SITE_ROOT CA_PEM --http2|--http1.1 PAIRS\n");
    return 2;
}
