#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>

// A throwaway self-signed certificate for 127.0.0.1 and localhost, made
// with openssl for the life of the object. It is trusted nowhere until
// trustInThisProcess() adds it to this process's default configuration.
class TestCertificate
{
public:
    TestCertificate();

    bool isValid() const { return !m_certificate.isNull() && !m_key.isNull(); }
    QString error() const { return m_error; }

    const QSslCertificate &certificate() const { return m_certificate; }
    const QSslKey &key() const { return m_key; }

    // The server side of a TLS connection presenting this certificate.
    QSslConfiguration serverConfiguration() const;

    // Makes every TLS client of this process accept the certificate.
    void trustInThisProcess() const;

    // The certificate in PEM form, for clients outside the process.
    QByteArray pem() const { return m_certificate.toPem(); }

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
    QString m_error;
};
