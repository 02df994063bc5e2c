/*
 * Runs the Python HTTP/2 server as a child process and talks to it over its standard streams. The
 * constructor finds a Python with h2, writes the certificate and key into a temporary folder,
 * starts the script and reads the port from the first output line. Each later "request" line is
 * counted, and closing the server's input asks it to stop.
 */
#include "support/Http2TestServer.h"

#include "support/TestCertificate.h"

#include <QFile>
#include <QStandardPaths>

namespace {

bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// A Python that has the h2 package: the one on the path, else Debian's.
QString pythonWithHttp2()
{
    // Each candidate is kept only if importing h2 exits normally with code 0 within 30 seconds.
    const QStringList candidates{QStandardPaths::findExecutable(QStringLiteral("python3")),
                                 QStringLiteral("/usr/bin/python3")};
    for (const QString &python : candidates) {
        if (python.isEmpty())
            continue;
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import h2")});
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return python;
    }
    return QString();
}

} // namespace

Http2TestServer::Http2TestServer(const TestCertificate &certificate, const QStringList &script)
{
    const QString python = pythonWithHttp2();
    // Each failure stores a reason and returns with m_port still 0, so isListening reports false.
    if (python.isEmpty()) {
        m_error = QStringLiteral("no python3 with the h2 package (python3-h2)");
        return;
    }
    const QString certificatePath = m_folder.filePath(QStringLiteral("certificate.pem"));
    const QString keyPath = m_folder.filePath(QStringLiteral("key.pem"));
    if (!writeFile(certificatePath, certificate.pem()) || !writeFile(keyPath, certificate.key().toPem())) {
        m_error = QStringLiteral("the certificate cannot be written");
        return;
    }
    m_process.start(python,
                    {QStringLiteral(QUORVANE_TEST_SUPPORT_DIR "/http2_server.py"), QStringLiteral("--cert"),
                     certificatePath, QStringLiteral("--key"), keyPath, QStringLiteral("--script"),
                     script.join(QLatin1Char(','))});
    if (!m_process.waitForStarted(30000)) {
        m_error = QStringLiteral("the server does not start");
        return;
    }
    // Waits up to 30 seconds per read for a whole first line; if none comes, the server's standard
    // error becomes the reason.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(30000)) {
            m_error =
                QStringLiteral("the server says nothing: ") + QString::fromLocal8Bit(m_process.readAllStandardError());
            return;
        }
    }
    // A first line that is not a number gives port 0.
    m_port = m_process.readLine().trimmed().toInt();
}

Http2TestServer::~Http2TestServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel(); // the server's signal to end
    if (!m_process.waitForFinished(30000))
        m_process.kill();
}

QString Http2TestServer::siteRoot() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_port);
}

int Http2TestServer::requestCount()
{
    // Reads only what is already there. New data that does not finish a line ends the loop and
    // stays buffered for the next call.
    while (m_process.canReadLine() || m_process.waitForReadyRead(0)) {
        if (!m_process.canReadLine())
            break;
        if (m_process.readLine().trimmed() == "request")
            ++m_requests;
    }
    return m_requests;
}
