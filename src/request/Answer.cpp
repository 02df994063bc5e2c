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

Judgement refusal(const QString &detail)
{
    return Judgement{OutcomeKind::invalidRequest, detail, false};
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
    if (!response || !response->statusCode || *response->statusCode < 200
        || *response->statusCode > 299)
        return refusal(QStringLiteral("HTTP Error"));
    if (!body)
        return refusal(QStringLiteral("No returned result"));
    const std::optional<Answer> answer = Answer::decode(*body);
    if (!answer)
        return refusal(QStringLiteral("Undecryptable result"));
    if (answer->status == 200)
        return Judgement{OutcomeKind::requestSent, QString(), true};
    return refusal(QStringLiteral("Error ") + QString::number(answer->status) + QStringLiteral(": ")
                   + answer->error);
}
