#include "app/AppDelegate.h"

#include "app/ContactDialog.h"
#include "app/ContactPage.h"
#include "app/RequestContentsView.h"
#include "localization/Localizable.h"
#include "platform/Alert.h"
#include "platform/Bundle.h"
#include "platform/Controls.h"
#include "platform/Locale.h"
#include "platform/Workspace.h"
#include "request/EmailAddress.h"
#include "request/MigrationRequest.h"
#include "request/RequestFields.h"
#include "selection/ApplicationIconProvider.h"
#include "selection/ApplicationPanel.h"
#include "selection/DragDropView.h"
#include "selection/ProductIdentity.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

constexpr char applicationsFolder[] = "/Applications";

} // namespace

AppDelegate::AppDelegate(const AppEnvironment &environment, const StringTable &strings, QObject *parent)
    : QObject(parent)
    , requestBoundary(QStringLiteral("-----KVRequestBoundary-----"))
    , m_environment(environment)
    , m_strings(strings)
    , m_userDefaults(environment.settingsFile)
    , m_outcomeScreen(strings)
    , m_sender(environment.networkModule, environment.settingsFile, this)
{
    m_userDefaults.registerDefaults({{QString::fromLatin1(migratedKey), false}});
    connect(&m_sender, &MigrationSender::finished, this, &AppDelegate::showSendResult);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::connectOutlets(const Outlets &outlets)
{
    m_outlets = outlets;
    m_outcomeScreen.setPage({
        .title = outlets.messageTitle,
        .subtitle = outlets.messageSubtitle,
        .note = outlets.messageNote,
        .detail = outlets.messageErrorField,
        .support = outlets.messageSupportField,
        .contact = outlets.messageContactButton,
        .back = outlets.messageBackButton,
        .tryAgain = outlets.messageTryAgainButton,
        .close = outlets.messageCloseButton,
        .copy = outlets.messageCopyButton,
    });
}

void AppDelegate::applicationDidFinishLaunching()
{
    m_outlets.dragDropView->setDelegate(this);
    // A drop designates the product among other applications, and its
    // search ends where it finds it.
    m_outlets.dragDropView->setChoiceTest([language = Locale::languageCode(m_environment.locale)](const QUrl &url) {
        return isProductBundle(url, language);
    });
    if (m_userDefaults.boolForKey(QString::fromLatin1(migratedKey)))
        showOutcome(OutcomeKind::alreadyRequested, QString());
}

void AppDelegate::applicationWillTerminate()
{
    // Nothing to save, and a request in flight is simply abandoned.
}

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed() const
{
    return true;
}

void AppDelegate::chooseLocation(QObject *)
{
    // A fresh panel each time, as a sheet on the window; the completion owns it.
    if (!m_panelIconProvider)
        m_panelIconProvider = std::make_unique<ApplicationIconProvider>(localized("panel_application_type"),
                                                                        localized("panel_folder_type"));
    // The panel opens where the user left the last one, while it exists.
    const QString startFolder = QFileInfo(m_panelFolder).isDir()
        ? m_panelFolder
        : ApplicationPanel::startingFolder(QString::fromLatin1(applicationsFolder), QDir::homePath());
    auto *panel =
        new ApplicationPanel({localized("panel_title"), localized("generic_choose"), localized("panel_filter")},
                             startFolder, m_panelIconProvider.get(), m_outlets.window);
    connect(panel, &QDialog::finished, this, [this, panel](int response) {
        panel->deleteLater();
        m_panelFolder = panel->folderToRemember();
        const std::optional<QUrl> url = panel->URL();
        if (response != QDialog::Accepted || !url)
            return;
        // The panel goes away before the next screen comes up.
        panel->close();
        applicationChosen(*url);
    });
    panel->open();
}

void AppDelegate::sendRequest(QObject *)
{
    if (!isValidEmail(m_outlets.requestEmailField->text())) {
        Alert::beginWarningSheet(*m_outlets.window, Localizable{"error_email_invalid"}.localized(m_strings),
                                 Localizable{"error_email_invalid_explanation"}.localized(m_strings),
                                 Localizable{"generic_ok"}.localized(m_strings));
        return;
    }
    setRequestFormBusy(true);
    postMigrationRequest(m_outlets.requestEmailField->text());
}

void AppDelegate::comeBack(QObject *sender)
{
    const int page = Controls::tag(*sender);
    focusPage(page);
    Controls::selectPageAtIndex(*m_outlets.mainTabs, page);
}

void AppDelegate::contactUs(QObject *)
{
    const auto page = contactPageURL(m_environment.siteRoot, Locale::languageCode(m_environment.locale));
    // Without a browser the address is offered to copy, never silently lost.
    if (page && !Workspace::openURL(*page))
        ContactDialog::open(*page, m_strings, *m_outlets.window);
}

void AppDelegate::tryAgain(QObject *sender)
{
    // The same address, sent again at once from the form it was typed in.
    focusPage(1);
    Controls::selectPageAtIndex(*m_outlets.mainTabs, 1);
    sendRequest(sender);
}

void AppDelegate::closeWindow(QObject *)
{
    m_outlets.window->close();
}

void AppDelegate::cancelSending(QObject *)
{
    // The address stays as typed, ready to be sent again. A request that
    // went out may have arrived all the same: the form says so, also to a
    // screen reader as the keyboard comes back to the address.
    showRequestNote(m_sender.wasTransferring() ? localized("request_cancelled_may_have_arrived") : QString());
    if (!cancelRequest()) {
        showRequestNote(QString()); // the answer came first; its outcome follows
        return;
    }
    focusPage(1);
}

void AppDelegate::copyDetails(QObject *)
{
    QGuiApplication::clipboard()->setText(m_outcomeScreen.technicalLines());
}

void AppDelegate::showRequestContents()
{
    if (!m_outlets.requestDetails || !m_outlets.requestDetails->isVisible() || !m_appLocation) {
        // Opened again when the list is next shown: as the bundle is then.
        m_listedBundle.reset();
        return;
    }
    // The same collection of fields a send makes. The bundle's information
    // list is read once while the list is shown, not at every keystroke.
    const std::optional<QString> language = Locale::languageCode(m_environment.locale);
    if (!m_listedBundle)
        m_listedBundle = Bundle::open(*m_appLocation, language);
    if (!m_listedBundle) {
        m_outlets.requestDetails->clear();
        return;
    }
    m_outlets.requestDetails->showFields(
        collectRequestFields(*m_listedBundle, m_outlets.requestEmailField->text(), language), m_strings,
        m_environment.locale);
}

void AppDelegate::didDropFiles(const QList<QUrl> &, const QUrl &chosen)
{
    // A search outlasts the first page when the user chose with the open
    // panel meanwhile; that choice stands.
    if (m_outlets.mainTabs->currentIndex() != 0)
        return;
    applicationChosen(chosen);
}

void AppDelegate::applicationChosen(const QUrl &url)
{
    m_appLocation = url;
    m_listedBundle = Bundle::open(url, Locale::languageCode(m_environment.locale));
    if (!m_listedBundle || !isProductBundle(*m_listedBundle)) {
        showOutcome(OutcomeKind::invalidApplication, QString());
        return;
    }
    Controls::selectNextPage(*m_outlets.mainTabs);
    Controls::makeFirstResponder(*m_outlets.window, m_outlets.requestEmailField);
    showRequestContents();
}

void AppDelegate::postMigrationRequest(const QString &email)
{
    // Every road from here ends on an outcome, or in the building of the
    // request and then its transfer (or the outcome that no transfer can
    // start): the form never stays busy with nothing in flight.
    const std::optional<QUrl> endpoint = migrationEndpoint(m_environment.siteRoot);
    if (!endpoint) {
        showOutcome(OutcomeKind::invalidRequest, QStringLiteral("No migration endpoint"),
                    m_outcomeScreen.failureExplanation(FailureCause::notSent, QString()));
        return;
    }
    if (!m_appLocation) {
        showOutcome(OutcomeKind::invalidRequest, QStringLiteral("No application chosen"),
                    m_outcomeScreen.failureExplanation(FailureCause::notSent, QString()));
        return;
    }
    // The bundle may have been moved, removed or replaced since it was
    // chosen; the user then chooses it again.
    const std::optional<QString> language = Locale::languageCode(m_environment.locale);
    const std::optional<Bundle> bundle = Bundle::open(*m_appLocation, language);
    if (!bundle || !isProductBundle(*bundle)) {
        showOutcome(OutcomeKind::invalidApplication, QString());
        return;
    }
    m_requestAddress = email;
    m_sender.send(*endpoint, collectRequestFields(*bundle, email, language), requestBoundary,
                  m_environment.transferTimeout);
}

bool AppDelegate::cancelRequest()
{
    if (!m_sender.cancel())
        return false;
    setRequestFormBusy(false);
    return true;
}

void AppDelegate::showSendResult(const SendResult &result)
{
    if (!result.accepted) {
        present({.kind = OutcomeKind::invalidRequest,
                 .detail = result.detail,
                 .note = m_outcomeScreen.failureExplanation(result.cause, result.serviceMessage),
                 .cause = result.cause,
                 .supportLine = result.supportLine});
        return;
    }
    // Accepted, but a later start may offer the form again: say so.
    showOutcome(OutcomeKind::requestSent, result.remembered ? QString() : localized("success_not_remembered"),
                localized("success_sent_to").arg(m_requestAddress));
}

void AppDelegate::showOutcome(OutcomeKind kind, const QString &detail, const QString &note)
{
    present({.kind = kind, .detail = detail, .note = note});
}

void AppDelegate::present(const OutcomeScreen::Outcome &outcome)
{
    // The keyboard goes to the primary button before its page shows, so
    // that it never passes through another control on the way: a screen
    // reader reads the outcome once, with that button.
    QPushButton *primary = m_outcomeScreen.fill(outcome);
    primary->setFocus(Qt::OtherFocusReason);
    Controls::selectLastPage(*m_outlets.mainTabs);
    setRequestFormBusy(false);
    showRequestNote(QString());
}

void AppDelegate::setRequestFormBusy(bool busy)
{
    // The keyboard moves before the control it was on hides or turns
    // off, so that it never wanders through the rest of the form.
    if (busy) {
        showRequestNote(QString());
        Controls::startAnimation(*m_outlets.requestIndicator);
        m_outlets.requestStatus->setVisible(true);
        m_outlets.requestCancelButton->setVisible(true);
        // The keyboard stays on the form: on Cancel, which Return never
        // presses (it is no default button), so that a second Return
        // neither cancels nor sends again; Escape or a click cancels.
        if (m_outlets.mainTabs->currentIndex() == 1)
            m_outlets.requestCancelButton->setFocus(Qt::OtherFocusReason);
        m_outlets.requestEmailField->setEnabled(false);
        m_outlets.requestSendButton->setEnabled(false);
        return;
    }
    m_outlets.requestEmailField->setEnabled(true);
    m_outlets.requestSendButton->setEnabled(true);
    if (m_outlets.requestCancelButton->hasFocus())
        focusPage(1);
    Controls::stopAnimation(*m_outlets.requestIndicator);
    m_outlets.requestStatus->setVisible(false);
    m_outlets.requestCancelButton->setVisible(false);
}

void AppDelegate::focusPage(int index)
{
    if (index == 0) {
        m_outlets.chooseButton->setFocus(Qt::OtherFocusReason);
    } else if (index == 1) {
        Controls::makeFirstResponder(*m_outlets.window, m_outlets.requestEmailField);
        m_outlets.requestEmailField->selectAll();
    }
}

void AppDelegate::showRequestNote(const QString &note)
{
    m_outlets.requestNote->setText(note);
    m_outlets.requestNote->setHidden(note.isEmpty());
    // Read with the field the keyboard comes back to.
    const QString field = localized("a11y_email_field_description");
    m_outlets.requestEmailField->setAccessibleDescription(note.isEmpty() ? field : note + QLatin1Char(' ') + field);
}

QString AppDelegate::localized(const char *key) const
{
    return Localizable{QString::fromLatin1(key)}.localized(m_strings);
}
