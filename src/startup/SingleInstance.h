#pragma once

#include "startup/ActivationToken.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <chrono>

// One window per user session, the way desktop applications keep it: the
// first start owns the application's name on the session bus and answers
// org.freedesktop.Application there; a later start calls Activate on it,
// handing over its launcher's token, and ends. The bus daemon decides
// between starts that come at the same moment, and lets go of the name of a
// program that ends, however it ends. Without a session bus every start
// opens its own window.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // The application's id, as the desktop entry is named, and the object
    // path derived from it.
    static const QString serviceName;
    static const QString objectPath;

    enum class Claim {
        first,      // this start owns the name: it opens the window
        handedOver, // the running program was asked to activate its window
        nameTaken,  // another program holds the name and did not answer as this one
        noBus,      // no session bus, or it refused the name: the window opens all the same
    };

    // `answerTimeout` bounds the wait for the running program's answer; the
    // bus's own default is the same.
    explicit SingleInstance(QDBusConnection bus,
                            std::chrono::milliseconds answerTimeout = std::chrono::milliseconds(25000),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    // `token` goes to the running program when there is one.
    Claim claim(const ActivationToken &token);

    // With nameTaken, the bus's account of the failed call, for support.
    const QString &refusal() const { return m_refusal; }

signals:
    // A later start, or a launcher, asked for the window.
    void activationRequested(const ActivationToken &token);

private:
    enum class Answer { activated, noOwner, refused };
    Answer askOwnerToActivate(const ActivationToken &token);

    QDBusConnection m_bus;
    const std::chrono::milliseconds m_answerTimeout;
    bool m_objectRegistered = false;
    bool m_ownsName = false;
    QString m_refusal;
};
