/*
 * A scripted HTTPS test server speaking HTTP/1.1 on localhost. Each connection's buffer lives in
 * m_pending; readFrom appends to it, peels off complete requests, records them, and answers each
 * with the next reply from m_replies. Replies that close, reset or abandon a connection drop its
 * buffer, so later bytes are ignored. Held replies wait for releaseHeldReplies, and trickle or
 * endless replies keep writing from a timer or as encrypted data drains.
 */
#include "support/HttpsTestServer.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <sys/socket.h>

#include <utility>

namespace {

const QByteArray headerEnd = QByteArrayLiteral("\r\n\r\n");

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Parses one complete request at the front of the buffer and removes it;
// false while the request is not complete yet.
bool takeRequest(QByteArray &buffer, RecordedRequest &request)
{
    const qsizetype end = buffer.indexOf(headerEnd);
    if (end < 0)
        return false;
    // Splitting on LF and trimming also accepts CRLF. "GET /a HTTP/1.1" gives method GET and path
    // /a, and missing parts come out empty.
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    RecordedRequest parsed;
    parsed.method = requestLine.value(0);
    parsed.path = requestLine.value(1);
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        parsed.headers.append({name, value});
        // Matched ignoring case: a later Content-Length overrides an earlier one, and none means
        // an empty body.
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    const qsizetype bodyStart = end + headerEnd.size();
    // Nothing is removed until the body is complete, so the next read parses the headers again. If
    // the headers end at 40, the body starts at 44, and Content-Length 10 needs 54 buffered bytes.
    if (buffer.size() - bodyStart < contentLength)
        return false;
    parsed.body = buffer.mid(bodyStart, contentLength);
    // Removing only this request leaves a pipelined next request at the front.
    buffer.remove(0, bodyStart + contentLength);
    request = std::move(parsed);
    return true;
}

// The length is a separate argument so that closeAfterHeaders can announce 64 bytes it never
// sends.
QByteArray responseHead(const ScriptedReply &reply, qsizetype contentLength)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    head += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    return head + "\r\n";
}

} // namespace

QList<QByteArray> RecordedRequest::headerValues(const QByteArray &name) const
{
    QList<QByteArray> values;
    for (const auto &[field, value] : headers) {
        if (field.compare(name, Qt::CaseInsensitive) == 0)
            values.append(value);
    }
    return values;
}

ScriptedReply ScriptedReply::json(int status, const QByteArray &body)
{
    ScriptedReply reply;
    reply.status = status;
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = body;
    return reply;
}

ScriptedReply ScriptedReply::redirect(int status, const QByteArray &location)
{
    ScriptedReply reply;
    reply.status = status;
    reply.headers = {{"Location", location}};
    reply.body = "moved";
    return reply;
}

ScriptedReply ScriptedReply::of(Kind kind)
{
    ScriptedReply reply;
    reply.kind = kind;
    return reply;
}

HttpsTestServer::HttpsTestServer(const QSslConfiguration &configuration, QObject *parent)
    : QObject(parent)
{
    m_server.setSslConfiguration(configuration);
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, &HttpsTestServer::accept);
    m_server.listen(QHostAddress::LocalHost);
}

QString HttpsTestServer::siteRoot() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort());
}

void HttpsTestServer::accept()
{
    // Sockets are parented to the server. On disconnect, each socket's buffer and held replies are
    // dropped and its deletion is deferred, because the socket is still emitting. The final read
    // picks up data that arrived before the connections were made.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        ++m_connectionCount;
        socket->setParent(this);
        m_pending.insert(socket, QByteArray());
        connect(socket, &QIODevice::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
            m_pending.remove(socket);
            m_held.removeIf([socket](const auto &held) { return held.first == socket; });
            socket->deleteLater();
        });
        readFrom(socket);
    }
}

void HttpsTestServer::readFrom(QTcpSocket *socket)
{
    if (!m_pending.contains(socket))
        return;
    QByteArray &buffer = m_pending[socket];
    buffer += socket->readAll();
    RecordedRequest request;
    // answer may drop the socket from m_pending, so membership is checked before each parse.
    // Several requests in one read each get a reply.
    while (m_pending.contains(socket) && takeRequest(m_pending[socket], request)) {
        m_requests.append(request);
        answer(socket);
    }
}

void HttpsTestServer::answer(QTcpSocket *socket)
{
    // Each reply is used once, in order; when none are left, the client gets a 500 JSON error.
    ScriptedReply reply = m_replies.isEmpty() ? ScriptedReply::json(500, "no reply scripted") : m_replies.takeFirst();
    switch (reply.kind) {
    case ScriptedReply::Kind::respond:
        socket->write(responseHead(reply, reply.body.size()) + reply.body);
        break;
    case ScriptedReply::Kind::closeAfterHeaders:
        socket->write(responseHead(reply, 64));
        m_pending.remove(socket);
        socket->disconnectFromHost();
        break;
    // The socket stays in m_pending, so later requests on it are still read and answered.
    case ScriptedReply::Kind::neverAnswer:
        break;
    case ScriptedReply::Kind::held:
        m_held.append({socket, reply});
        break;
    case ScriptedReply::Kind::garbage:
        socket->write("\x16\x03 this is not an HTTP response \x7f\r\n\r\n");
        m_pending.remove(socket);
        socket->disconnectFromHost();
        break;
    case ScriptedReply::Kind::resetAfterRequest: {
        // A zero linger time makes closing send RST instead of FIN.
        const linger abortive{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        m_pending.remove(socket);
        socket->abort();
        break;
    }
    case ScriptedReply::Kind::closeAfterRequest:
        m_pending.remove(socket);
        socket->disconnectFromHost();
        break;
    case ScriptedReply::Kind::trickle:
        socket->write(responseHead(reply, reply.body.size()));
        trickle(socket, reply);
        break;
    case ScriptedReply::Kind::endlessAnswer:
        // No length: the answer would end when the connection does.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n"
                      "{\"status\":200,\"error\":\"");
        m_pending.remove(socket);
        // Refills each time encrypted data leaves. The socket no longer reads requests.
        connect(static_cast<QSslSocket *>(socket), &QSslSocket::encryptedBytesWritten, this,
                [this, socket] { continueEndlessAnswer(socket); });
        continueEndlessAnswer(socket);
        break;
    }
}

void HttpsTestServer::releaseHeldReplies()
{
    // m_held is emptied before writing, and each held reply goes out as a full normal response.
    for (const auto &[socket, reply] : std::exchange(m_held, {})) {
        if (socket)
            socket->write(responseHead(reply, reply.body.size()) + reply.body);
    }
}

void HttpsTestServer::continueEndlessAnswer(QTcpSocket *socket)
{
    // Keeps a little queued at a time (as plain text and encrypted), so
    // that it goes only as fast as the client reads.
    static const QByteArray chunk(64 * 1024, 'x');
    const auto queued = [socket] {
        return socket->bytesToWrite() + static_cast<QSslSocket *>(socket)->encryptedBytesToWrite();
    };
    // Stops once 256 KiB are queued, the socket drops, or the limit is reached. With 100 KiB
    // queued it writes three chunks (164, 228, 292 KiB). The count is a member, so the limit
    // covers all endless answers together.
    while (socket->state() == QAbstractSocket::ConnectedState && queued() < 4 * chunk.size()
           && m_endlessBytesWritten < endlessAnswerLimit) {
        socket->write(chunk);
        m_endlessBytesWritten += chunk.size();
    }
    if (m_endlessBytesWritten >= endlessAnswerLimit)
        socket->disconnectFromHost();
}

void HttpsTestServer::trickle(QTcpSocket *socket, const ScriptedReply &reply)
{
    auto *timer = new QTimer(socket); // ends with the connection
    // Each tick writes the next byte of the lambda's own copy of the body, and the last tick stops
    // the timer. Using socket as the context ties the handler to the connection.
    connect(timer, &QTimer::timeout, socket, [socket, timer, body = reply.body, sent = qsizetype(0)]() mutable {
        if (sent < body.size())
            socket->write(body.mid(sent++, 1));
        else
            timer->stop();
    });
    timer->start(reply.trickleInterval);
}
