#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TestCertificate;

// A local HTTP/2-only server over TLS on 127.0.0.1 (http2_server.py, run
// with Python's h2 package), which counts the requests it reads whole and
// treats each connection as its script says: "reset", "close", "refuse" or
// "answer" (the default past the script).
class Http2TestServer
{
public:
    Http2TestServer(const TestCertificate &certificate, const QStringList &script);
    ~Http2TestServer();

    bool isListening() const { return m_port > 0; }
    QString error() const { return m_error; }
    // "https://127.0.0.1:<port>"
    QString siteRoot() const;
    // Requests read whole so far.
    int requestCount();

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
    int m_requests = 0;
    QString m_error;
};
