#pragma once

#include "app/AppEnvironment.h"
#include "app/OutcomeKind.h"
#include "app/OutcomeScreen.h"
#include "app/RequestContentsView.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "request/MigrationSender.h"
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

#include <memory>
#include <optional>

class ApplicationIconProvider;
class DragDropView;
class StringTable;

// The one controller of the application: it decides what the window shows
// and receives the user's actions, from the choice of the application to
// the outcome screen. The sending itself is MigrationSender's.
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
        // Where the keyboard starts on the choice page; what a cancelled
        // send leaves on the form; the outcome's support line and its copy.
        QPointer<QPushButton> chooseButton;
        QPointer<QLabel> requestNote;
        QPointer<QLabel> messageSupportField;
        QPointer<QPushButton> messageCopyButton;
        QPointer<RequestContentsView> requestDetails; // none until first shown
    };

    static constexpr const char *migratedKey = MigrationSender::migratedKey;

    AppDelegate(const AppEnvironment &environment, const StringTable &strings, QObject *parent = nullptr);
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
    void copyDetails(QObject *sender);

    // Lists the fields a send would carry now, while the list is shown.
    void showRequestContents();
    void setRequestDetailsView(RequestContentsView *view) { m_outlets.requestDetails = view; }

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
    // the kind's title and subtitle; the detail is the technical line.
    void showOutcome(OutcomeKind kind, const QString &detail, const QString &note = QString());

    const std::optional<QUrl> &appLocation() const { return m_appLocation; }
    const QString requestBoundary;

private:
    QString localized(const char *key) const;
    void showSendResult(const SendResult &result);
    void present(const OutcomeScreen::Outcome &outcome);
    void setRequestFormBusy(bool busy);
    // Brings the keyboard to where a page starts: Choose on the choice
    // page, the address (selected, ready to retype) on the form. Called
    // before the page is shown, so that showing it never hands the focus
    // to a control the page hid meanwhile (Cancel, on the form).
    void focusPage(int index);
    // A line on the form about the last send; empty hides it.
    void showRequestNote(const QString &note);

    Outlets m_outlets;
    std::optional<QUrl> m_appLocation;
    // The chosen bundle as the list of a request's details shows it; kept
    // while the list is shown.
    std::optional<Bundle> m_listedBundle;
    QString m_requestAddress; // where the licence of the last request goes
    const AppEnvironment m_environment;
    const StringTable &m_strings;
    UserDefaults m_userDefaults;
    OutcomeScreen m_outcomeScreen;
    MigrationSender m_sender;
    // Shared by the open panels; outlives them, being the window's controller.
    std::unique_ptr<ApplicationIconProvider> m_panelIconProvider;
    QString m_panelFolder; // where the last panel was left; for this run only
};
