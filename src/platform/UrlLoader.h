#pragma once

#include "platform/UrlRequest.h"

#include <QByteArray>

#include <functional>
#include <optional>
#include <thread>

// Sends HTTP requests from a worker thread of its own.
//
// Each transfer ends in exactly one call of its completion, on the worker
// thread, with the body (only when the transfer completed without a
// transport error), the response (when one arrived; an HTTP error status is
// a response, not a transport error) and the transport error, each possibly
// absent. Certificates are always verified; nothing is read from or stored
// in a cache; only 307 and 308 redirects to HTTPS are followed, since they
// keep the method and the body. Destroying the loader cancels the transfers
// in flight (their completions get TransportError::cancelled) and ends the
// thread without waiting for any server.
class UrlLoader
{
public:
    using Completion = std::function<void(std::optional<QByteArray> body,
                                          std::optional<UrlResponse> response,
                                          std::optional<TransportError> error)>;

    UrlLoader();
    ~UrlLoader();
    UrlLoader(const UrlLoader &) = delete;
    UrlLoader &operator=(const UrlLoader &) = delete;

    // Returns at once; the transfer runs on the worker thread.
    void startTransfer(const UrlRequest &request, Completion completion);

private:
    class Session;

    std::thread m_thread;
    Session *m_session = nullptr; // made, used and destroyed on m_thread
};
