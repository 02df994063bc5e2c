/*
 * Turns what the URL loader's completion hands over into a SendResult. judgeReply checks the reply
 * in a fixed order: cancellation, presence of a response, HTTP status, body, decoding, then the
 * service's own status. Each failure goes through refusal(), with a detail for the user, a
 * FailureCause, and a support line that joins the HTTP status to the loader's or code's words.
 * Answer::decode parses the body with StrictJson and picks out the two names it needs.
 */
#include "request/Answer.h"

#include "formats/StrictJson.h"

namespace {

SendResult refusal(const QString &detail, FailureCause cause, const QString &supportLine)
{
    return SendResult{.detail = detail, .cause = cause, .supportLine = supportLine};
}

// A transfer that ended without a usable HTTP answer, by its transport error.
FailureCause transportCause(const std::optional<TransportError> &error)
{
    // Without a transport error there is nothing more specific to say, so the host counts as
    // unreachable.
    if (!error)
        return FailureCause::unreachable;
    switch (error->code) {
    case TransportError::networkConnectionLost:
        return FailureCause::connectionLost;
    case TransportError::secureConnectionFailed:
        return FailureCause::insecure;
    case TransportError::timedOut:
        return FailureCause::timedOut;
    case TransportError::redirectRefused:
        return FailureCause::serviceError; // the service sent the request elsewhere
    case TransportError::cannotParseResponse:
        return FailureCause::unreadable;
    // These codes fall out of the switch, and so does any code not listed here; all of them end as
    // unreachable below.
    case TransportError::cancelled:
    case TransportError::cannotConnectToHost:
    case TransportError::unknown:
        break;
    }
    return FailureCause::unreachable;
}

// The transport error as support reads it: the loader's words, or the
// code's when it has none.
QString transportText(const TransportError &error)
{
    // The loader's own words win over the generic text for the code.
    if (!error.what.isEmpty())
        return error.what;
    switch (error.code) {
    case TransportError::timedOut:
        return QStringLiteral("timeout");
    case TransportError::networkConnectionLost:
        return QStringLiteral("connection lost");
    case TransportError::secureConnectionFailed:
        return QStringLiteral("TLS: handshake failed");
    case TransportError::cannotConnectToHost:
        return QStringLiteral("cannot connect");
    case TransportError::cancelled:
        return QStringLiteral("cancelled");
    case TransportError::redirectRefused:
        return QStringLiteral("redirect away from the service refused");
    case TransportError::cannotParseResponse:
        return QStringLiteral("answer could not be decoded");
    case TransportError::unknown:
        break;
    }
    return QStringLiteral("network error");
}

QString httpText(int status)
{
    return QStringLiteral("HTTP %1").arg(status);
}

} // namespace

std::optional<Answer> Answer::decode(const QByteArray &json)
{
    // The size is checked before parsing, so an oversized body is never read into a JSON tree.
    if (json.size() > maximumSize)
        return std::nullopt;
    const std::optional<StrictJson::Members> members = StrictJson::readObject(json, maximumDepth);
    if (!members)
        return std::nullopt;
    // A name given twice counts with its later value.
    const StrictJson::Value *status = nullptr;
    const StrictJson::Value *error = nullptr;
    // The pointers stay valid because members lives until the function returns.
    for (const auto &[name, value] : *members) {
        if (name == QLatin1String("status"))
            status = &value;
        else if (name == QLatin1String("error"))
            error = &value;
    }
    if (!status || status->kind != StrictJson::Value::Kind::number || !error
        || error->kind != StrictJson::Value::Kind::string)
        return std::nullopt;
    // Whole numbers written differently, such as 200.0 or 2e2, both give 200 here.
    const std::optional<qint64> number = StrictJson::wholeNumber(status->number);
    if (!number)
        return std::nullopt;
    return Answer{*number, error->text};
}

std::optional<SendResult> judgeReply(const std::optional<QByteArray> &body, const std::optional<UrlResponse> &response,
                                     const std::optional<TransportError> &error)
{
    // A cancelled transfer yields nothing, even when a response had already arrived.
    if (error && error->code == TransportError::cancelled)
        return std::nullopt;
    const QString httpError = QStringLiteral("HTTP Error");
    if (!response)
        return refusal(httpError, transportCause(error), error ? transportText(*error) : QStringLiteral("no response"));
    if (!response->statusCode)
        return refusal(httpError, FailureCause::unreadable, QStringLiteral("not an HTTP response"));
    const int status = *response->statusCode;
    // For a status such as 503, the cause is serviceError and the support line is "HTTP 503". With
    // a transport error it takes the error's cause, as in "HTTP 503, timeout".
    if (status < 200 || status > 299) {
        return refusal(httpError, error ? transportCause(error) : FailureCause::serviceError,
                       error ? httpText(status) + QStringLiteral(", ") + transportText(*error) : httpText(status));
    }
    // A 2xx status without a body means the transfer broke after the headers. Only a lost
    // connection is named as such; anything else counts as unreadable.
    if (!body) {
        const bool lost = error && error->code == TransportError::networkConnectionLost;
        return refusal(
            QStringLiteral("No returned result"), lost ? FailureCause::connectionLost : FailureCause::unreadable,
            httpText(status) + QStringLiteral(", ") + (error ? transportText(*error) : QStringLiteral("no body")));
    }
    const std::optional<Answer> answer = Answer::decode(*body);
    // For example, "HTTP 200, unreadable answer of 12 bytes".
    if (!answer) {
        return refusal(QStringLiteral("Undecryptable result"), FailureCause::unreadable,
                       httpText(status) + QStringLiteral(", unreadable answer of %1 bytes").arg(body->size()));
    }
    // Acceptance rests on the answer's status alone: any 2xx HTTP status whose body says 200 is
    // accepted.
    if (answer->status == 200)
        return SendResult{.accepted = true};
    // For status 403 with error "denied", the detail reads "Error 403: denied" and the support
    // line reads "HTTP 200, service status 403"; serviceMessage keeps the bare text.
    SendResult refused =
        refusal(QStringLiteral("Error ") + QString::number(answer->status) + QStringLiteral(": ") + answer->error,
                FailureCause::refused, httpText(status) + QStringLiteral(", service status %1").arg(answer->status));
    refused.serviceMessage = answer->error;
    return refused;
}
