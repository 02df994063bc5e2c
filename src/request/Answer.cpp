#include "request/Answer.h"

#include "request/StrictJson.h"

namespace {

Judgement refusal(const QString &detail)
{
    return Judgement{OutcomeKind::invalidRequest, detail, false};
}

} // namespace

std::optional<Answer> Answer::decode(const QByteArray &json)
{
    if (json.size() > maximumSize)
        return std::nullopt;
    const std::optional<StrictJson::Members> members = StrictJson::readObject(json, maximumDepth);
    if (!members)
        return std::nullopt;
    // A name given twice counts with its later value.
    const StrictJson::Value *status = nullptr;
    const StrictJson::Value *error = nullptr;
    for (const auto &[name, value] : *members) {
        if (name == QLatin1String("status"))
            status = &value;
        else if (name == QLatin1String("error"))
            error = &value;
    }
    if (!status || status->kind != StrictJson::Value::Kind::number || !error
        || error->kind != StrictJson::Value::Kind::string)
        return std::nullopt;
    const std::optional<qint64> number = StrictJson::wholeNumber(status->number);
    if (!number)
        return std::nullopt;
    return Answer{*number, error->text};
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
