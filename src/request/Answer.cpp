#include "request/Answer.h"

#include "formats/StrictJson.h"

namespace {

Judgement refusal(const QString &detail, FailureCause cause)
{
    return Judgement{false, detail, cause, QString()};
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
    case TransportError::redirectRefused:
        return FailureCause::serviceError; // the service sent the request elsewhere
    case TransportError::cannotParseResponse:
        return FailureCause::unreadable;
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
        return Judgement{true, QString(), FailureCause::none, QString()};
    Judgement refused = refusal(QStringLiteral("Error ") + QString::number(answer->status)
                                    + QStringLiteral(": ") + answer->error,
                                FailureCause::refused);
    refused.serviceMessage = answer->error;
    return refused;
}
