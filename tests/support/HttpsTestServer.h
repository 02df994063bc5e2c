#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslServer>
#include <QString>
#include <QUrl>

#include <utility>

class QSslConfiguration;
class QTcpSocket;

// One HTTP request as it reached the server.
struct RecordedRequest
{
    QByteArray method;
    QByteArray path;
    QList<std::pair<QByteArray, QByteArray>> headers; // in arrival order
    QByteArray body;

    // The values of every header line with this name (case-insensitive).
    QList<QByteArray> headerValues(const QByteArray &name) const;
};

// What the server does with the next request.
struct ScriptedReply
{
    enum class Kind {
        respond,           // status line, headers and body
        closeAfterHeaders, // announces a body, then closes the connection
        neverAnswer,       // keeps the connection open and silent
        garbage,           // bytes that are not HTTP, then closes
        resetAfterRequest, // no answer: the connection is reset (TCP RST)
        closeAfterRequest, // no answer: the connection is closed in good order
        endlessAnswer,     // status 200 and a JSON text that goes on and on
        trickle,           // status, headers, then the body one byte every trickleInterval
        held,              // answers as respond, once releaseHeldReplies() lets it
    };

    Kind kind = Kind::respond;
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int trickleInterval = 0; // ms

    static ScriptedReply json(int status, const QByteArray &body);
    static ScriptedReply redirect(int status, const QByteArray &location);
    static ScriptedReply of(Kind kind);
};

// A local HTTPS/1.1 server on 127.0.0.1 for tests: it records every request
// and answers with the scripted replies in turn (500 once they run out).
class HttpsTestServer : public QObject
{
public:
    explicit HttpsTestServer(const QSslConfiguration &configuration, QObject *parent = nullptr);

    bool isListening() const { return m_server.isListening(); }
    // "https://127.0.0.1:<port>"
    QString siteRoot() const;

    void setReplies(const QList<ScriptedReply> &replies) { m_replies = replies; }
    // Sends the answers of the held replies whose requests have come.
    void releaseHeldReplies();
    const QList<RecordedRequest> &requests() const { return m_requests; }
    // Connections whose TLS handshake completed.
    int connectionCount() const { return m_connectionCount; }
    // Body bytes written for endless answers; such an answer stops by
    // itself after endlessAnswerLimit bytes.
    qint64 endlessBytesWritten() const { return m_endlessBytesWritten; }
    static constexpr qint64 endlessAnswerLimit = qint64(256) * 1024 * 1024;

private:
    void accept();
    void readFrom(QTcpSocket *socket);
    void answer(QTcpSocket *socket);
    void continueEndlessAnswer(QTcpSocket *socket);
    void trickle(QTcpSocket *socket, const ScriptedReply &reply);

    QSslServer m_server;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QList<ScriptedReply> m_replies;
    QList<std::pair<QPointer<QTcpSocket>, ScriptedReply>> m_held;
    QList<RecordedRequest> m_requests;
    int m_connectionCount = 0;
    qint64 m_endlessBytesWritten = 0;
};
