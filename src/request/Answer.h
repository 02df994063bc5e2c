#pragma once

#include "network/UrlRequest.h"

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

// Why a request failed, in the words a customer needs: what to check or
// whom to ask. The detail text stays the technical line for support.
enum class FailureCause {
    none,           // not a failure
    unreachable,    // no connection, connection refused, name not found
    connectionLost, // the connection broke off before the answer
    insecure,       // the secure connection failed (certificate)
    timedOut,       // no answer in time
    serviceError,   // an HTTP status outside 200-299
    refused,        // the service answered, and refused the request
    unreadable,     // the answer could not be read
    notSent,        // the request could not be made on this computer
};

// What a finished transfer comes to: accepted, or refused with the
// technical detail text and the cause in the customer's terms.
struct Judgement
{
    bool accepted = false; // the service accepted the request: Migrated is due
    QString detail;        // empty when accepted
    FailureCause cause = FailureCause::none;
    QString serviceMessage; // the service's own words, when it refused
    // What happened, for support: the HTTP status or the transport error in
    // stable words that are never translated ("HTTP 503", "timeout after
    // 60 s"); empty when accepted.
    QString supportLine;
};

// Judges a reply in a fixed order: cancelled transfer, HTTP status, body,
// decoding, then the answer's status. Nothing for a cancelled transfer.
std::optional<Judgement> judgeReply(const std::optional<QByteArray> &body, const std::optional<UrlResponse> &response,
                                    const std::optional<TransportError> &error);
