#include "startup/SingleInstance.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

const QString SingleInstance::serviceName = QStringLiteral("com.tarnvik.QuorvaneMigrator");
const QString SingleInstance::objectPath = QStringLiteral("/com/tarnvik/QuorvaneMigrator");

namespace {

const QString applicationInterface = QStringLiteral("org.freedesktop.Application");

// A start that finds the name taken asks its owner; an owner that ended in
// between leaves the name free, and the start tries to take it again.
constexpr int attempts = 3;

} // namespace

// org.freedesktop.Application on the bus. The program opens no files and has
// no actions (its desktop entry names neither), so Activate is all it
// answers.
class ApplicationAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit ApplicationAdaptor(SingleInstance *instance)
        : QDBusAbstractAdaptor(instance)
        , m_instance(instance)
    {
    }

public slots:
    void Activate(const QVariantMap &platform_data)
    {
        emit m_instance->activationRequested(ActivationToken::fromPlatformData(platform_data));
    }

private:
    SingleInstance *const m_instance;
};

SingleInstance::SingleInstance(QDBusConnection bus, std::chrono::milliseconds answerTimeout, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_answerTimeout(answerTimeout)
{
    new ApplicationAdaptor(this);
}

SingleInstance::~SingleInstance()
{
    if (m_ownsName)
        m_bus.unregisterService(serviceName);
    if (m_objectRegistered)
        m_bus.unregisterObject(objectPath);
}

SingleInstance::Claim SingleInstance::claim(const ActivationToken &token)
{
    if (!m_bus.isConnected())
        return Claim::noBus;
    // The object is there before the name: a call that comes as soon as the
    // name is ours finds it.
    m_objectRegistered = m_bus.registerObject(objectPath, this, QDBusConnection::ExportAdaptors);
    if (!m_objectRegistered)
        return Claim::noBus;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = m_bus.interface()->registerService(
            serviceName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
        if (!reply.isValid())
            return Claim::noBus;
        if (reply.value() == QDBusConnectionInterface::ServiceRegistered) {
            m_ownsName = true;
            return Claim::first;
        }
        switch (askOwnerToActivate(token)) {
        case Answer::activated:
            return Claim::handedOver;
        case Answer::refused:
            return Claim::nameTaken;
        case Answer::noOwner:
            break;
        }
    }
    return Claim::nameTaken;
}

SingleInstance::Answer SingleInstance::askOwnerToActivate(const ActivationToken &token)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName, objectPath, applicationInterface, QStringLiteral("Activate"));
    call << token.platformData();
    // A start never has the bus start another program in its place.
    call.setAutoStartService(false);
    // Events are handled meanwhile: in a test, the owner may live in this
    // very thread.
    const QDBusMessage answer = m_bus.call(call, QDBus::BlockWithGui, int(m_answerTimeout.count()));
    if (answer.type() == QDBusMessage::ReplyMessage)
        return Answer::activated;
    const QString error = answer.errorName();
    if (error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
        || error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown"))
        return Answer::noOwner;
    m_refusal = answer.errorName() + QLatin1String(": ") + answer.errorMessage();
    return Answer::refused;
}

#include "SingleInstance.moc"
