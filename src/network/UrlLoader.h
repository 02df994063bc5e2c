#pragma once

#include "network/UrlRequest.h"

#include <QByteArray>

#include <functional>
#include <optional>

// Sends HTTP requests from a worker thread of its own.
//
// Each transfer ends in exactly one call of its completion, on the worker
// thread, with the body (only when the transfer completed without a
// transport error), the response (when one arrived; an HTTP error status is
// a response, not a transport error) and the transport error, each possibly
// absent. Certificates are always verified; nothing is read from or stored
// in a cache; only 307 and 308 redirects are followed, since they keep the
// method and the body, and only within the scheme, host and port the
// request was first sent to, three hops at most: any other 307 or 308 ends
// the transfer with TransportError::redirectRefused, nothing sent there.
// The transfer fails with TransportError::timedOut when it has been idle
// for its timeout, or has lasted past its deadline (UrlRequest::deadline()).
// The answer is asked for as it is (Accept-Encoding: identity, unless the
// request names another); one that comes compressed all the same (gzip,
// deflate or br) is decoded (see ContentDecoding). One that Qt could not
// read as sent (broken framing), or whose coding is unknown, broken, cut
// short or fails its checksum, is a transport error,
// TransportError::cannotParseResponse, with neither body nor response.
//
// A request reaches the server at most once: when the connection breaks
// after the request went out and before an answer came, the transfer fails
// instead of sending the request again. An answer body longer than
// maximumAnswerSize, as sent or once decoded, is not read to its end: the
// transfer stops and its first maximumAnswerSize + 1 (decoded) bytes are
// the body.
//
// Destroying the loader cancels the transfers in flight (their completions
// get TransportError::cancelled before the destructor returns) and ends the
// thread without waiting for any server.
class UrlLoader
{
public:
    using Completion = std::function<void(std::optional<QByteArray> body, std::optional<UrlResponse> response,
                                          std::optional<TransportError> error)>;

    // An answer of the migration service is a few dozen bytes.
    static constexpr qint64 maximumAnswerSize = 1024 * 1024;

    virtual ~UrlLoader() = default;

    // Returns at once; the transfer runs on the worker thread.
    virtual void startTransfer(const UrlRequest &request, Completion completion) = 0;
};
