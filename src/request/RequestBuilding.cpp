/*
 * Runs makeMigrationRequest on its own jthread, passing the thread's stop token on, and posts any
 * request it returns as a queued call on the receiver's thread. That call checks a shared flag,
 * which the destructor clears before stopping and joining the thread.
 */
#include "request/RequestBuilding.h"

#include "request/MigrationRequest.h"

RequestBuilding::RequestBuilding(QUrl endpoint, RequestFields fields, QString boundary,
                                 std::chrono::milliseconds timeout, QObject &receiver, Delivery delivery)
{
    m_thread = std::jthread([endpoint = std::move(endpoint), fields = std::move(fields), boundary = std::move(boundary),
                             timeout, receiver = &receiver, delivery = std::move(delivery),
                             wanted = m_wanted](std::stop_token stop) {
        std::optional<UrlRequest> request = makeMigrationRequest(endpoint, fields, boundary, timeout, std::move(stop));
        if (!request)
            return;
        // The receiver outlives the thread: its owner ends the building
        // before it goes.
        QMetaObject::invokeMethod(
            receiver,
            [delivery, wanted, request = std::move(*request)] {
                if (*wanted)
                    delivery(request);
            },
            Qt::QueuedConnection);
    });
}

RequestBuilding::~RequestBuilding()
{
    *m_wanted = false;
    m_thread.request_stop();
    m_thread.join();
}
