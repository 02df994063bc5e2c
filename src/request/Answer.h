#pragma once

#include "app/OutcomeKind.h"
#include "platform/UrlRequest.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The migration service's reply: {"status": <integer>, "error": <string>}.
struct Answer
{
    qint64 status = 0;
    QString error;

    // Strict: the top level must be an object holding both keys, `status`
    // a whole number that fits 64 bits and `error` a string. Null, other
    // types or a missing key fail; further keys are ignored.
    static std::optional<Answer> decode(const QByteArray &json);
};

// Why a request failed, in the words a customer needs: what to check or
// whom to ask. The detail text stays the technical line for support.
enum class FailureCause {
    none,              // not a failure
    unreachable,       // no connection, connection refused, name not found
    connectionLost,    // the connection broke off before the answer
    insecure,          // the secure connection failed (certificate)
    timedOut,          // no answer in time
    serviceError,      // an HTTP status outside 200-299
    refused,           // the service answered, and refused the request
    unreadable,        // the answer could not be read
    notSent,           // the request could not be made on this computer
};

// What a finished transfer comes to.
struct Judgement
{
    OutcomeKind kind;
    QString detail;
    bool recordsMigrated = false; // the service accepted the request
    FailureCause cause = FailureCause::none;
    QString serviceMessage;       // the service's own words, when it refused
};

// Judges a reply in a fixed order: cancelled transfer, HTTP status, body,
// decoding, then the answer's status. Nothing for a cancelled transfer.
std::optional<Judgement> judgeReply(const std::optional<QByteArray> &body,
                                    const std::optional<UrlResponse> &response,
                                    const std::optional<TransportError> &error);
