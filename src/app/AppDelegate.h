#pragma once

#include "app/AppEnvironment.h"
#include "app/OutcomeKind.h"
#include "app/RequestContentsView.h"
#include "platform/Bundle.h"
#include "request/Answer.h"
#include "platform/UrlLoader.h"
#include "platform/UrlRequest.h"
#include "platform/UserDefaults.h"
#include "request/RequestBuilding.h"
#include "selection/DragDropViewDelegate.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>

class ApplicationIconProvider;
class DragDropView;
class StringTable;

// The one controller of the application: it decides what the window shows,
// receives the user's actions and runs a migration request from the choice
// of the application to the outcome screen.
class AppDelegate : public QObject, public DragDropViewDelegate
{
    Q_OBJECT
    Q_INTERFACES(DragDropViewDelegate)
public:
    // Weak references to the window and its controls; the interface file
    // owns them and connects them before launch.
    struct Outlets
    {
        QPointer<QMainWindow> window;
        QPointer<DragDropView> dragDropView;
        QPointer<QStackedWidget> mainTabs;
        QPointer<QPushButton> requestSendButton;
        QPointer<QLineEdit> requestEmailField;
        QPointer<QProgressBar> requestIndicator;
        QPointer<QLabel> messageTitle;
        QPointer<QLabel> messageSubtitle;
        QPointer<QLabel> messageErrorField;
        QPointer<QPushButton> messageContactButton;
        QPointer<QPushButton> messageBackButton;
        // Around the outcomes and the busy state.
        QPointer<QLabel> messageNote;
        QPointer<QPushButton> messageTryAgainButton;
        QPointer<QPushButton> messageCloseButton;
        QPointer<QLabel> requestStatus;
        QPointer<QPushButton> requestCancelButton;
        QPointer<RequestContentsView> requestDetails; // none until first shown
    };

    static constexpr char migratedKey[] = "Migrated";

    AppDelegate(const AppEnvironment &environment, const StringTable &strings,
                QObject *parent = nullptr);
    ~AppDelegate() override;

    void connectOutlets(const Outlets &outlets);
    const Outlets &outlets() const { return m_outlets; }

    // Application life cycle.
    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    bool applicationShouldTerminateAfterLastWindowClosed() const;

    // Actions of the window's controls.
    void chooseLocation(QObject *sender);
    void sendRequest(QObject *sender);
    void comeBack(QObject *sender);
    void contactUs(QObject *sender);
    void tryAgain(QObject *sender);
    void closeWindow(QObject *sender);
    void cancelSending(QObject *sender);

    // Lists the fields a send would carry now, while the list is shown.
    void showRequestContents();
    void setRequestDetailsView(RequestContentsView *view) { m_outlets.requestDetails = view; }

    // The drop area's report, and the choice it shares with the open panel.
    void didDropFiles(const QList<QUrl> &files, const QUrl &chosen) override;
    void applicationChosen(const QUrl &url);

    // Collects the fields and has the request built off the main thread;
    // the transfer starts once it is ready.
    void postMigrationRequest(const QString &email);

    // Sends the finished request; handleAnswer() judges the reply on the
    // loader's thread and hands the outcome to the main thread. The loader
    // (and the network module with it) comes at the first transfer.
    void startTransfer(const UrlRequest &request);
    void handleAnswer(std::optional<QByteArray> body, std::optional<UrlResponse> response,
                      std::optional<TransportError> error);

    // Stops the send in progress, synchronously: the building of the
    // request, or its transfer (whose completion then reports it cancelled,
    // which is judged as nothing). True when something was stopped: no
    // outcome follows, Migrated is untouched and the form is idle again on
    // the request page. False when nothing was in progress, or when the
    // answer had already come: its outcome is then shown as usual.
    bool cancelRequest();

    // The note, when given, says in the user's words what happened beyond
    // the kind's title and subtitle; the detail is the technical line.
    void showOutcome(OutcomeKind kind, const QString &detail, const QString &note = QString());

    const std::optional<QUrl> &appLocation() const { return m_appLocation; }
    const QString requestBoundary;

private:
    QString localized(const char *key) const;
    QString failureExplanation(FailureCause cause, const QString &serviceMessage) const;
    void setRequestFormBusy(bool busy);

    Outlets m_outlets;
    std::optional<QUrl> m_appLocation;
    // The chosen bundle as the list of a request's details shows it; kept
    // while the list is shown.
    std::optional<Bundle> m_listedBundle;
    QString m_requestAddress; // where the licence of the last request goes
    const AppEnvironment m_environment;
    const StringTable &m_strings;
    UserDefaults m_userDefaults;
    std::unique_ptr<RequestBuilding> m_building;
    std::unique_ptr<UrlLoader> m_urlLoader;
    // Shared by the open panels; outlives them, being the window's controller.
    std::unique_ptr<ApplicationIconProvider> m_panelIconProvider;
    QString m_panelFolder; // where the last panel was left; for this run only
    bool m_transferring = false;
    // Set on the loader's thread once a reply was judged into an outcome.
    std::atomic<bool> m_answered = false;
};
