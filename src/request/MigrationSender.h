#pragma once

#include "network/UrlLoader.h"
#include "network/UrlRequest.h"
#include "platform/UserDefaults.h"
#include "request/Answer.h"
#include "request/RequestBuilding.h"
#include "request/RequestFields.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

// Sends migration requests, one at a time: builds the request off the main
// thread, loads the network module at the first transfer, sends, judges the
// reply on the loader's thread, writes Migrated when the service accepted,
// and delivers exactly one result on its own thread, unless cancelled.
//
// Long-lived, unlike a RequestBuilding: the loader (and the network module
// with it) stays for the next send.
class MigrationSender : public QObject
{
    Q_OBJECT
public:
    static constexpr char migratedKey[] = "Migrated";

    MigrationSender(QString networkModule, QString settingsFile, QObject *parent = nullptr);
    ~MigrationSender() override;

    // Builds the request for the fields, then transfers it. One send at a
    // time: while one is building, transferring or delivering its result,
    // another is refused (false) and nothing else happens.
    bool send(const QUrl &endpoint, RequestFields fields, const QString &boundary, std::chrono::milliseconds timeout);

    // Whether a send is under way: from send() until its result is
    // delivered or it is cancelled.
    bool isSending() const { return m_building || m_transferring; }

    // Sends the finished request; handleAnswer() judges the reply on the
    // loader's thread and hands the result to this object's thread.
    void startTransfer(const UrlRequest &request);
    void handleAnswer(std::optional<QByteArray> body, std::optional<UrlResponse> response,
                      std::optional<TransportError> error);

    // Stops the send in progress, synchronously: the building of the
    // request, or its transfer (whose completion then reports it cancelled,
    // which is judged as nothing). True when something was stopped: no
    // result follows and Migrated is untouched. False when nothing was in
    // progress, or when the answer had already come: its result is then
    // delivered as usual.
    bool cancel();

    // Whether the request had gone out to the service when the last send
    // ended or was cancelled: it may then have arrived.
    bool wasTransferring() const { return m_wasTransferring; }

signals:
    void finished(const SendResult &result);

private:
    void finish(const SendResult &result);

    const QString m_networkModule;
    const UserDefaults m_userDefaults;
    std::unique_ptr<RequestBuilding> m_building;
    std::unique_ptr<UrlLoader> m_urlLoader;
    bool m_transferring = false;
    bool m_wasTransferring = false;
    // Set on the loader's thread once a reply was judged into a result.
    std::atomic<bool> m_answered = false;
};
