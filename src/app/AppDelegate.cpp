#include "app/AppDelegate.h"

#include "app/ContactDialog.h"
#include "app/ContactPage.h"
#include "app/OutcomeDetail.h"
#include "app/RequestContentsView.h"
#include "localization/Localizable.h"
#include "platform/Alert.h"
#include "platform/Bundle.h"
#include "platform/Controls.h"
#include "platform/Locale.h"
#include "platform/UrlLoaderModule.h"
#include "platform/Workspace.h"
#include "request/Answer.h"
#include "request/EmailAddress.h"
#include "request/MigrationRequest.h"
#include "request/RequestFields.h"
#include "selection/ApplicationIconProvider.h"
#include "selection/ApplicationPanel.h"
#include "selection/DragDropView.h"
#include "selection/ProductIdentity.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr char applicationsFolder[] = "/Applications";

// The buttons an outcome page offers; the primary one takes the focus.
enum class OutcomeButton { contact, back, tryAgain, close };

struct OutcomeScreen
{
    Localizable title;
    Localizable subtitle;
    QList<OutcomeButton> buttons;
    OutcomeButton primary;
    std::optional<int> backTag; // the page the back button returns to
};

OutcomeScreen outcomeScreen(OutcomeKind kind)
{
    using enum OutcomeButton;
    switch (kind) {
    case OutcomeKind::invalidApplication:
        return {Localizable{"error_invalid_app"}, Localizable{"error_invalid_app_explanation"}, {back}, back, 0};
    case OutcomeKind::requestSent:
        return {Localizable{"success_sent_message"}, Localizable{"success_sent_message_explanation"}, {close}, close,
                std::nullopt};
    case OutcomeKind::invalidRequest:
        return {Localizable{"error_invalid_request"}, Localizable{"error_invalid_request_explanation"},
                {contact, back, tryAgain}, tryAgain, 1};
    case OutcomeKind::alreadyRequested:
        // Someone who mistyped the address needs a way forward.
        return {Localizable{"already_requested"}, Localizable{"already_requested_explanation"}, {contact, close},
                close, std::nullopt};
    }
    Q_UNREACHABLE();
}

const char *failureExplanationKey(FailureCause cause)
{
    switch (cause) {
    case FailureCause::none:
        return nullptr;
    case FailureCause::unreachable:
        return "failure_unreachable";
    case FailureCause::connectionLost:
        return "failure_connection_lost";
    case FailureCause::insecure:
        return "failure_insecure";
    case FailureCause::timedOut:
        return "failure_timed_out";
    case FailureCause::serviceError:
        return "failure_service_error";
    case FailureCause::refused:
        return "failure_refused";
    case FailureCause::unreadable:
        return "failure_unreadable";
    case FailureCause::notSent:
        return "failure_not_sent";
    }
    Q_UNREACHABLE();
}

} // namespace

AppDelegate::AppDelegate(const AppEnvironment &environment, const StringTable &strings,
                         QObject *parent)
    : QObject(parent)
    , requestBoundary(QStringLiteral("-----KVRequestBoundary-----"))
    , m_environment(environment)
    , m_strings(strings)
    , m_userDefaults(environment.settingsFile)
{
    m_userDefaults.registerDefaults({{QString::fromLatin1(migratedKey), false}});
}

AppDelegate::~AppDelegate()
{
    // A building or a transfer in flight is abandoned; neither may outlive
    // the members it uses.
    m_building.reset();
    m_urlLoader.reset();
}

void AppDelegate::connectOutlets(const Outlets &outlets)
{
    m_outlets = outlets;
}

void AppDelegate::applicationDidFinishLaunching()
{
    m_outlets.dragDropView->setDelegate(this);
    // A drop designates the product among other applications, and its
    // search ends where it finds it.
    m_outlets.dragDropView->setChoiceTest(
        [language = Locale::languageCode(m_environment.locale)](const QUrl &url) {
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
                                    : ApplicationPanel::startingFolder(QString::fromLatin1(applicationsFolder),
                                                                       QDir::homePath());
    auto *panel = new ApplicationPanel(
        {localized("panel_title"), localized("generic_choose"), localized("panel_filter")}, startFolder,
        m_panelIconProvider.get(), m_outlets.window);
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
        Alert::beginWarningSheet(*m_outlets.window,
                                 Localizable{"error_email_invalid"}.localized(m_strings),
                                 Localizable{"error_email_invalid_explanation"}.localized(m_strings),
                                 Localizable{"generic_ok"}.localized(m_strings));
        return;
    }
    setRequestFormBusy(true);
    postMigrationRequest(m_outlets.requestEmailField->text());
}

void AppDelegate::comeBack(QObject *sender)
{
    Controls::selectPageAtIndex(*m_outlets.mainTabs, Controls::tag(*sender));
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
    Controls::selectPageAtIndex(*m_outlets.mainTabs, 1);
    sendRequest(sender);
}

void AppDelegate::closeWindow(QObject *)
{
    m_outlets.window->close();
}

void AppDelegate::cancelSending(QObject *)
{
    // The address stays as typed, ready to be sent again.
    if (cancelRequest())
        Controls::makeFirstResponder(*m_outlets.window, m_outlets.requestEmailField);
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
                    failureExplanation(FailureCause::notSent, QString()));
        return;
    }
    if (!m_appLocation) {
        showOutcome(OutcomeKind::invalidRequest, QStringLiteral("No application chosen"),
                    failureExplanation(FailureCause::notSent, QString()));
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
    // Reading the receipt and writing the body take as long as the receipt
    // is large: they happen off the main thread, and the window stays live.
    m_building = std::make_unique<RequestBuilding>(
        *endpoint, collectRequestFields(*bundle, email, language), requestBoundary,
        m_environment.transferTimeout, *this, [this](const UrlRequest &request) {
            m_building.reset();
            startTransfer(request);
        });
}

void AppDelegate::startTransfer(const UrlRequest &request)
{
    if (!m_urlLoader)
        m_urlLoader = UrlLoaderModule::makeLoader(m_environment.networkModule);
    if (!m_urlLoader) {
        showOutcome(OutcomeKind::invalidRequest, QStringLiteral("No network module"),
                    failureExplanation(FailureCause::notSent, QString()));
        return;
    }
    m_transferring = true;
    m_answered = false;
    m_urlLoader->startTransfer(request, [this](std::optional<QByteArray> body,
                                               std::optional<UrlResponse> response,
                                               std::optional<TransportError> error) {
        handleAnswer(std::move(body), std::move(response), std::move(error));
    });
}

bool AppDelegate::cancelRequest()
{
    if (m_building) {
        m_building.reset(); // stops reading and waits for the thread
        setRequestFormBusy(false);
        return true;
    }
    if (!m_transferring)
        return false;
    // Ending the loader cancels its transfer and waits for its thread, so
    // the completion has run by now: with the cancellation, or with an
    // answer that came first and whose outcome is on its way.
    m_urlLoader.reset();
    m_transferring = false;
    if (m_answered)
        return false;
    setRequestFormBusy(false);
    return true;
}

void AppDelegate::handleAnswer(std::optional<QByteArray> body, std::optional<UrlResponse> response,
                               std::optional<TransportError> error)
{
    // On the loader's thread: only the reply, the user defaults and the
    // hand-over to the main thread are touched here.
    const std::optional<Judgement> judgement = judgeReply(body, response, error);
    if (!judgement)
        return;
    m_answered = true;
    const bool forgotten =
        judgement->recordsMigrated && !m_userDefaults.setBool(true, QString::fromLatin1(migratedKey));
    QMetaObject::invokeMethod(
        this,
        [this, judgement = *judgement, forgotten] {
            if (judgement.kind != OutcomeKind::requestSent) {
                showOutcome(judgement.kind, judgement.detail,
                            failureExplanation(judgement.cause, judgement.serviceMessage));
                return;
            }
            // Accepted, but a later start may offer the form again: say so.
            showOutcome(judgement.kind, forgotten ? localized("success_not_remembered") : judgement.detail,
                        localized("success_sent_to").arg(m_requestAddress));
        },
        Qt::QueuedConnection);
}

void AppDelegate::showOutcome(OutcomeKind kind, const QString &detail, const QString &note)
{
    const OutcomeScreen screen = outcomeScreen(kind);
    m_outlets.messageTitle->setText(screen.title.localized(m_strings));
    m_outlets.messageSubtitle->setText(screen.subtitle.localized(m_strings));
    const std::pair<OutcomeButton, QPushButton *> buttons[] = {
        {OutcomeButton::contact, m_outlets.messageContactButton},
        {OutcomeButton::back, m_outlets.messageBackButton},
        {OutcomeButton::tryAgain, m_outlets.messageTryAgainButton},
        {OutcomeButton::close, m_outlets.messageCloseButton},
    };
    for (const auto &[role, button] : buttons)
        button->setHidden(!screen.buttons.contains(role));
    if (screen.backTag)
        Controls::setTag(*m_outlets.messageBackButton, *screen.backTag);
    m_outlets.messageNote->setText(note);
    m_outlets.messageNote->setHidden(note.isEmpty());
    m_outlets.messageErrorField->setText(OutcomeDetail::shown(detail));
    m_outlets.messageErrorField->setHidden(detail.isEmpty());
    Controls::selectLastPage(*m_outlets.mainTabs);
    m_transferring = false;
    setRequestFormBusy(false);
    for (const auto &[role, button] : buttons) {
        if (role == screen.primary)
            button->setFocus(Qt::OtherFocusReason);
    }
}

void AppDelegate::setRequestFormBusy(bool busy)
{
    if (busy)
        Controls::startAnimation(*m_outlets.requestIndicator);
    else
        Controls::stopAnimation(*m_outlets.requestIndicator);
    m_outlets.requestStatus->setVisible(busy);
    m_outlets.requestCancelButton->setVisible(busy);
    m_outlets.requestEmailField->setEnabled(!busy);
    m_outlets.requestSendButton->setEnabled(!busy);
    // The keyboard stays on the form: on Cancel while busy.
    if (busy && m_outlets.mainTabs->currentIndex() == 1)
        m_outlets.requestCancelButton->setFocus(Qt::OtherFocusReason);
}

QString AppDelegate::failureExplanation(FailureCause cause, const QString &serviceMessage) const
{
    const char *key = failureExplanationKey(cause);
    if (!key)
        return QString();
    if (cause == FailureCause::refused) {
        // The service's own words are the point; shortened like the detail.
        if (serviceMessage.trimmed().isEmpty())
            return localized("failure_refused_without_reason");
        return localized(key).arg(OutcomeDetail::shown(serviceMessage.trimmed()));
    }
    return localized(key);
}

QString AppDelegate::localized(const char *key) const
{
    return Localizable{QString::fromLatin1(key)}.localized(m_strings);
}
