#pragma once

#include <QString>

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

// How one send ended, from the judging of the reply to the outcome page:
// accepted (and whether this computer remembers it), or failed, with the
// technical detail text and the cause in the customer's terms.
struct SendResult
{
    bool accepted = false;   // the service accepted the request: Migrated is due
    bool remembered = false; // accepted, and Migrated was written
    QString detail = {};     // empty when accepted
    FailureCause cause = FailureCause::none;
    QString serviceMessage = {}; // the service's own words, when it refused
    // What happened, for support: the HTTP status or the transport error in
    // stable words that are never translated ("HTTP 503", "timeout after
    // 60 s"); empty when accepted.
    QString supportLine = {};
};
