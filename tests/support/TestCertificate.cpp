/*
 * Makes a key and a self-signed certificate by running openssl in a temporary folder, then loads
 * both into memory. It offers them as a server configuration and as an authority trusted by this
 * process's default configuration. The folder is removed when the constructor returns, so the
 * object keeps only the loaded copies. Each failure stops the constructor and leaves its reason in
 * m_error.
 */
#include "support/TestCertificate.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// An unreadable file gives empty bytes, which load as a null certificate or key and so make
// isValid() false.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TestCertificate::TestCertificate()
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty()) {
        m_error = QStringLiteral("openssl is not installed");
        return;
    }
    // Lives only as long as the constructor: both files are read before it returns.
    QTemporaryDir folder;
    const QString keyPath = folder.filePath(QStringLiteral("key.pem"));
    const QString certificatePath = folder.filePath(QStringLiteral("certificate.pem"));
    QProcess process;
    process.start(openssl,
                  {
                      QStringLiteral("req"),
                      QStringLiteral("-x509"),
                      QStringLiteral("-nodes"),
                      QStringLiteral("-newkey"),
                      QStringLiteral("ec"),
                      QStringLiteral("-pkeyopt"),
                      QStringLiteral("ec_paramgen_curve:prime256v1"),
                      QStringLiteral("-keyout"),
                      keyPath,
                      QStringLiteral("-out"),
                      certificatePath,
                      QStringLiteral("-days"),
                      QStringLiteral("2"),
                      QStringLiteral("-subj"),
                      QStringLiteral("/CN=Quorvane test server"),
                      QStringLiteral("-addext"),
                      QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"),
                  });
    // Fails on a timeout, a crash or a nonzero exit code.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return;
    }
    m_certificate = QSslCertificate(readFile(certificatePath), QSsl::Pem);
    // The key type must match the -newkey ec above; loading it as another type gives a null key.
    m_key = QSslKey(readFile(keyPath), QSsl::Ec, QSsl::Pem);
    if (!isValid())
        m_error = QStringLiteral("the certificate made by openssl does not load");
}

QSslConfiguration TestCertificate::serverConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(m_certificate);
    configuration.setPrivateKey(m_key);
    // The server asks for no client certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

void TestCertificate::trustInThisProcess() const
{
    // Only configurations taken from the default after this call include the certificate as an
    // authority.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(m_certificate);
    QSslConfiguration::setDefaultConfiguration(configuration);
}
