#include "request/MigrationSender.h"

#include "network/UrlLoaderModule.h"

MigrationSender::MigrationSender(QString networkModule, QString settingsFile, QObject *parent)
    : QObject(parent)
    , m_networkModule(std::move(networkModule))
    , m_userDefaults(std::move(settingsFile))
{
}

MigrationSender::~MigrationSender()
{
    // A building or a transfer in flight is abandoned; neither may outlive
    // the members it uses.
    m_building.reset();
    m_urlLoader.reset();
}

bool MigrationSender::send(const QUrl &endpoint, RequestFields fields, const QString &boundary,
                           std::chrono::milliseconds timeout)
{
    // A second request could carry another address: one at a time, always.
    if (isSending())
        return false;
    m_wasTransferring = false;
    // Reading the receipt and writing the body take as long as the receipt
    // is large: they happen off the main thread, and the window stays live.
    m_building = std::make_unique<RequestBuilding>(endpoint, std::move(fields), boundary, timeout, *this,
                                                   [this](const UrlRequest &request) {
                                                       m_building.reset();
                                                       startTransfer(request);
                                                   });
    return true;
}

void MigrationSender::startTransfer(const UrlRequest &request)
{
    if (!m_urlLoader)
        m_urlLoader = UrlLoaderModule::makeLoader(m_networkModule);
    if (!m_urlLoader) {
        finish(SendResult{.detail = QStringLiteral("No network module"),
                          .cause = FailureCause::notSent,
                          .supportLine = QStringLiteral("network module not loaded")});
        return;
    }
    m_transferring = true;
    m_wasTransferring = true;
    m_answered = false;
    m_urlLoader->startTransfer(request,
                               [this](std::optional<QByteArray> body, std::optional<UrlResponse> response,
                                      std::optional<TransportError> error) {
                                   handleAnswer(std::move(body), std::move(response), std::move(error));
                               });
}

void MigrationSender::handleAnswer(std::optional<QByteArray> body, std::optional<UrlResponse> response,
                                   std::optional<TransportError> error)
{
    // On the loader's thread: only the reply, the user defaults and the
    // hand-over to this object's thread are touched here.
    std::optional<SendResult> result = judgeReply(body, response, error);
    if (!result)
        return;
    m_answered = true;
    result->remembered = result->accepted && m_userDefaults.setBool(true, QString::fromLatin1(migratedKey));
    QMetaObject::invokeMethod(
        this, [this, result = std::move(*result)] { finish(result); }, Qt::QueuedConnection);
}

bool MigrationSender::cancel()
{
    if (m_building) {
        m_building.reset(); // stops reading and waits for the thread
        return true;
    }
    if (!m_transferring)
        return false;
    // Ending the loader cancels its transfer and waits for its thread, so
    // the completion has run by now: with the cancellation, or with an
    // answer that came first and whose result is on its way. That result
    // still ends the send: until it is delivered, no other starts.
    m_urlLoader.reset();
    if (m_answered)
        return false;
    m_transferring = false;
    return true;
}

void MigrationSender::finish(const SendResult &result)
{
    m_transferring = false;
    emit finished(result);
}
