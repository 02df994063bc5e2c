// Building and sending a migration request with a 10 MB store receipt:
// the time to collect the fields and build the request (median of several
// runs), and the peak resident memory while building and while sending to
// a local HTTPS server that runs in a child process (so that its buffers
// do not count).
//
// Run by hand: build/bench/request_bench [receipt size in bytes]

#include "platform/Bundle.h"
#include "platform/UrlLoader.h"
#include "request/MigrationRequest.h"
#include "request/RequestFields.h"
#include "support/HttpsTestServer.h"
#include "support/TestCertificate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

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

UrlRequest buildRequest(const QString &bundlePath, const QUrl &endpoint)
{
    const std::optional<Bundle> bundle = Bundle::open(QUrl::fromLocalFile(bundlePath), QString("en"));
    const RequestFields fields = collectRequestFields(*bundle, QStringLiteral("ann@example.org"), QString("en"));
    return makeMigrationRequest(endpoint, fields, boundary);
}

// Child process: an HTTPS server that accepts every request. It prints its
// certificate and then its site root, one line, and runs until killed.
int serve(QCoreApplication &app)
{
    const TestCertificate certificate;
    if (!certificate.isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(certificate.error()));
        return 1;
    }
    HttpsTestServer server(certificate.serverConfiguration());
    server.setReplies(QList<ScriptedReply>(1000, ScriptedReply::json(200, R"({"status":200,"error":""})")));
    QTextStream out(stdout);
    out << certificate.pem() << server.siteRoot() << '\n';
    out.flush();
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (app.arguments().value(1) == QLatin1String("--serve"))
        return serve(app);

    bool ok = false;
    const qint64 receiptSize = app.arguments().value(1).toLongLong(&ok);
    const qint64 size = ok ? receiptSize : qint64(10) * 1000 * 1000;
    QTemporaryDir folder;
    const QString bundlePath = folder.filePath(QStringLiteral("Quorvane.app"));
    writeBundle(bundlePath, size);
    const QUrl endpoint = *migrationEndpoint(QStringLiteral("https://127.0.0.1:9"));

    // The server runs in a child process, so its buffers stay out of ours.
    QProcess server;
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve")});
    QByteArray announcement;
    while (!announcement.contains("https://") || !announcement.endsWith('\n')) {
        if (!server.waitForReadyRead(60000)) {
            std::fprintf(stderr, "the server did not start: %s\n", server.readAllStandardError().constData());
            return 1;
        }
        announcement += server.readAllStandardOutput();
    }
    const qsizetype rootStart = announcement.indexOf("https://");
    QSslConfiguration trust = QSslConfiguration::defaultConfiguration();
    trust.addCaCertificates(QSslCertificate::fromData(announcement.left(rootStart)));
    QSslConfiguration::setDefaultConfiguration(trust);
    const QUrl localEndpoint = *migrationEndpoint(QString::fromLatin1(announcement.mid(rootStart).trimmed()));

    UrlLoader loader;
    // Start the loader's thread and TLS machinery before measuring.
    {
        std::atomic<bool> done = false;
        const UrlRequest warmUp = makeMigrationRequest(localEndpoint, RequestFields{{"lang", "en"}}, boundary);
        loader.startTransfer(warmUp, [&done](auto, auto, auto) { done = true; });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    const long baseline = memoryFigure("VmRSS:");
    resetPeak();
    UrlRequest request = buildRequest(bundlePath, localEndpoint);
    const long peakBuilding = memoryFigure("VmHWM:");
    const qsizetype bodySize = request.body.size();
    const long afterBuilding = memoryFigure("VmRSS:");

    resetPeak();
    std::atomic<int> status = 0;
    std::atomic<bool> done = false;
    QElapsedTimer sending;
    sending.start();
    loader.startTransfer(request, [&](auto, std::optional<UrlResponse> response, auto) {
        status = response && response->statusCode ? *response->statusCode : -1;
        done = true;
    });
    request = UrlRequest(); // the loader holds what it needs
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const double sendMilliseconds = double(sending.nsecsElapsed()) / 1e6;
    const long peakSending = memoryFigure("VmHWM:");

    server.kill();
    server.waitForFinished();

    // Time to build, after the memory figures, which want a fresh heap:
    // open the bundle, collect the fields (reading and encoding the
    // receipt), build the request and its body.
    std::vector<double> milliseconds;
    for (int run = 0; run < 9; ++run) {
        QElapsedTimer timer;
        timer.start();
        const UrlRequest built = buildRequest(bundlePath, endpoint);
        milliseconds.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(milliseconds.begin(), milliseconds.end());

    std::printf("receipt: %lld bytes; Base64: %lld characters; body: %lld bytes\n",
                static_cast<long long>(size), static_cast<long long>((size + 2) / 3 * 4),
                static_cast<long long>(bodySize));
    std::printf("build the request (open bundle, collect fields, encode body), 9 runs: "
                "median %.1f ms, min %.1f ms, max %.1f ms\n",
                milliseconds[milliseconds.size() / 2], milliseconds.front(), milliseconds.back());
    std::printf("resident memory: %ld kB before building; peak %ld kB while building "
                "(+%ld kB), %ld kB once built\n",
                baseline, peakBuilding, peakBuilding - baseline, afterBuilding);
    std::printf("sending to a local HTTPS server: HTTP %d after %.0f ms; peak %ld kB while sending "
                "(+%ld kB over the baseline)\n",
                int(status), sendMilliseconds, peakSending, peakSending - baseline);
    return status == 200 ? 0 : 1;
}
