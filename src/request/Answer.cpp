#include "request/Answer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace {

// A whole number that fits 64 bits. QJsonValue::toInteger() gives its
// default for anything else (a fraction, or a value out of range), so
// asking with two different defaults tells the cases apart.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const qint64 number = value.toInteger(0);
    if (number != value.toInteger(1))
        return std::nullopt;
    return number;
}

Judgement refusal(const QString &detail, FailureCause cause)
{
    return Judgement{OutcomeKind::invalidRequest, detail, false, cause, QString()};
}

// A transfer that ended without a usable HTTP answer, by its transport error.
FailureCause transportCause(const std::optional<TransportError> &error)
{
    if (!error)
        return FailureCause::unreachable;
    switch (error->code) {
    case TransportError::networkConnectionLost:
        return FailureCause::connectionLost;
    case TransportError::secureConnectionFailed:
        return FailureCause::insecure;
    case TransportError::timedOut:
        return FailureCause::timedOut;
    case TransportError::cancelled:
    case TransportError::cannotConnectToHost:
    case TransportError::unknown:
        break;
    }
    return FailureCause::unreachable;
}

} // namespace

std::optional<Answer> Answer::decode(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const std::optional<qint64> status = wholeNumber(object.value(QLatin1String("status")));
    if (!status)
        return std::nullopt;
    const QJsonValue error = object.value(QLatin1String("error"));
    if (!error.isString())
        return std::nullopt;
    return Answer{*status, error.toString()};
}

std::optional<Judgement> judgeReply(const std::optional<QByteArray> &body,
                                    const std::optional<UrlResponse> &response,
                                    const std::optional<TransportError> &error)
{
    if (error && error->code == TransportError::cancelled)
        return std::nullopt;
    const QString httpError = QStringLiteral("HTTP Error");
    if (!response)
        return refusal(httpError, transportCause(error));
    if (!response->statusCode)
        return refusal(httpError, FailureCause::unreadable);
    if (*response->statusCode < 200 || *response->statusCode > 299)
        return refusal(httpError, error ? transportCause(error) : FailureCause::serviceError);
    if (!body) {
        const bool lost = error && error->code == TransportError::networkConnectionLost;
        return refusal(QStringLiteral("No returned result"),
                       lost ? FailureCause::connectionLost : FailureCause::unreadable);
    }
    const std::optional<Answer> answer = Answer::decode(*body);
    if (!answer)
        return refusal(QStringLiteral("Undecryptable result"), FailureCause::unreadable);
    if (answer->status == 200)
        return Judgement{OutcomeKind::requestSent, QString(), true, FailureCause::none, QString()};
    Judgement refused = refusal(QStringLiteral("Error ") + QString::number(answer->status)
                                    + QStringLiteral(": ") + answer->error,
                                FailureCause::refused);
    refused.serviceMessage = answer->error;
    return refused;
}
