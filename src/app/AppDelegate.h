#pragma once

#include "app/OutcomeKind.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "selection/DragDropViewDelegate.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class ApplicationIconProvider;
class MainWindow;
class MigrationSender;
class StringTable;
struct AppEnvironment;
struct SendResult;

// The one controller of the application: it decides what the window shows
// and receives the user's actions, from the choice of the application to
// the outcome screen. The sending itself is MigrationSender's.
class AppDelegate : public QObject, public DragDropViewDelegate
{
    Q_OBJECT
    Q_INTERFACES(DragDropViewDelegate)
public:
    AppDelegate(const AppEnvironment &environment, const StringTable &strings, QObject *parent = nullptr);
    ~AppDelegate() override;

    // The window the controller speaks to; it outlives the controller's use
    // of it.
    void connectWindow(MainWindow &window);

    // Application life cycle.
    void applicationDidFinishLaunching();
    bool applicationShouldTerminateAfterLastWindowClosed() const;

    // Actions of the window's controls.
    void chooseLocation(QObject *sender);
    void sendRequest(QObject *sender);
    // Returns to the page the sender's tag names.
    void comeBack(QObject *sender);
    void contactUs(QObject *sender);
    void tryAgain(QObject *sender);
    void cancelSending(QObject *sender);

    // Lists the fields a send would carry now, while the list is shown.
    void showRequestContents();

    // The drop area's report, and the choice it shares with the open panel.
    void didDropFiles(const QList<QUrl> &files, const QUrl &chosen) override;
    void applicationChosen(const QUrl &url);

    // Collects the fields and hands them to the sender, which builds the
    // request off the main thread and then transfers it.
    void postMigrationRequest(const QString &email);

    // Stops the send in progress (see MigrationSender::cancel). True when
    // something was stopped: no outcome follows, Migrated is untouched and
    // the form is idle again on the request page. False when nothing was in
    // progress, or when the answer had already come: its outcome is then
    // shown as usual.
    bool cancelRequest();

    // The note, when given, says in the user's words what happened beyond
    // the kind's title and subtitle; the detail is the technical line. A
    // send in progress stays so: only its own result ends it.
    void showOutcome(OutcomeKind kind, const QString &detail, const QString &note = QString());

    const std::optional<QUrl> &appLocation() const { return m_appLocation; }
    const QString requestBoundary;

private:
    void showSendResult(const SendResult &result);
    void showRequestForm();
    // The form is idle again once a send ended.
    void endSending();
    QString localized(const char *key) const;

    const QString m_siteRoot;
    const std::chrono::milliseconds m_transferTimeout;
    const std::optional<QString> m_language; // the locale's, for bundles, fields and the contact page
    const StringTable &m_strings;
    UserDefaults m_userDefaults;
    MigrationSender *const m_sender;
    QPointer<MainWindow> m_window;
    std::optional<QUrl> m_appLocation;
    // The chosen bundle as the list of a request's details shows it; kept
    // while the list is shown.
    std::optional<Bundle> m_listedBundle;
    QString m_requestAddress; // where the licence of the last request goes
    // Shared by the open panels; outlives them, being the window's controller.
    std::unique_ptr<ApplicationIconProvider> m_panelIconProvider;
    QString m_panelFolder; // where the last panel was left; for this run only
};
