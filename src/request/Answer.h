#pragma once

#include "network/UrlRequest.h"
#include "request/SendResult.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The migration service's reply: {"status": <integer>, "error": <string>}.
struct Answer
{
    // Larger bodies are refused unread; the URL loader stops at this size.
    static constexpr qsizetype maximumSize = 1024 * 1024;
    // Arrays and objects nest at most this deep, the top-level object
    // counting as the first level.
    static constexpr int maximumDepth = 512;

    qint64 status = 0;
    QString error;

    // Strict: the body must be JSON as RFC 8259 defines it, no larger than
    // maximumSize, whose top level is an object holding both keys, `status`
    // a whole number that fits 64 bits (200, 200.0 and 2e2 alike) and
    // `error` a string. Null, other types or a missing key fail; further
    // keys are ignored; a key given twice counts with its later value.
    static std::optional<Answer> decode(const QByteArray &json);
};

// Judges a reply in a fixed order: cancelled transfer, HTTP status, body,
// decoding, then the answer's status. Nothing for a cancelled transfer; a
// result that is not yet remembered otherwise.
std::optional<SendResult> judgeReply(const std::optional<QByteArray> &body, const std::optional<UrlResponse> &response,
                                     const std::optional<TransportError> &error);
