#pragma once

#include "network/UrlRequest.h"
#include "request/RequestFields.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

// Builds one migration request on a thread of its own (reading the receipt
// and writing the body take as long as the receipt is large) and hands it,
// through the receiver's event loop, to the delivery. The receiver must
// outlive the building.
//
// Destroying the building stops it: it returns once the thread has ended,
// which takes no longer than reading one piece of the receipt, and the
// delivery is never called afterwards, even when the request was already
// on its way.
class RequestBuilding
{
public:
    using Delivery = std::function<void(const UrlRequest &request)>;

    RequestBuilding(QUrl endpoint, RequestFields fields, QString boundary, std::chrono::milliseconds timeout,
                    QObject &receiver, Delivery delivery);
    ~RequestBuilding();
    RequestBuilding(const RequestBuilding &) = delete;
    RequestBuilding &operator=(const RequestBuilding &) = delete;

private:
    // Whether the building still wants its request; read and written on
    // the receiver's thread only.
    std::shared_ptr<bool> m_wanted = std::make_shared<bool>(true);
    std::jthread m_thread;
};
