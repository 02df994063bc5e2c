// Fuzz target: decoding and judging the service's answer. Every body comes
// to exactly one judgement; a body the strict reader accepts is one Qt's
// lenient JSON reader accepts too (but for numbers past the range of a
// double), with the same texts and numbers.

#include "FuzzCheck.h"

#include "request/Answer.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<Answer> answer = Answer::decode(body);
    const std::optional<SendResult> judgement =
        judgeReply(body, UrlResponse{QUrl(QStringLiteral("https://h.example/p")), 200}, std::nullopt);
    require(judgement.has_value(), "a finished transfer is judged");
    if (!answer) {
        require(judgement->detail == QLatin1String("Undecryptable result") && !judgement->accepted,
                "a body that does not decode is undecryptable");
        return 0;
    }
    require(judgement->accepted == (answer->status == 200), "only status 200 is a success");

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Qt refuses numbers beyond the range of a double, which JSON allows;
    // the grammar is checked already, so that is all IllegalNumber can mean.
    if (error.error == QJsonParseError::IllegalNumber)
        return 0;
    require(error.error == QJsonParseError::NoError && document.isObject(), "strict JSON is JSON to Qt too");
    const QJsonObject object = document.object();
    require(object.value(QLatin1String("error")).toString() == answer->error, "the error text agrees");
    const QJsonValue status = object.value(QLatin1String("status"));
    require(status.isDouble(), "the status is a number to Qt too");
    // Qt keeps numbers as doubles: exact up to 2^53.
    if (std::llabs(answer->status) < (qint64(1) << 53))
        require(status.toDouble() == double(answer->status), "the status agrees");
    return 0;
}
