#include "app/AppDelegate.h"

#include "app/ContactPage.h"
#include "app/OutcomeDetail.h"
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
#include "selection/ApplicationPanel.h"
#include "selection/DragDropView.h"

#include <QDir>

namespace {

// The bundle identifier of the product whose customers this program serves.
constexpr char expectedBundleIdentifier[] = "com.tarnvik.Quorvane";
constexpr char applicationsFolder[] = "/Applications";

struct OutcomeScreen
{
    Localizable title;
    Localizable subtitle;
    bool showsContact;
    bool showsBack;
    std::optional<int> backTag; // the page the back button returns to
};

OutcomeScreen outcomeScreen(OutcomeKind kind)
{
    switch (kind) {
    case OutcomeKind::invalidApplication:
        return {Localizable{"error_invalid_app"}, Localizable{"error_invalid_app_explanation"}, false, true, 0};
    case OutcomeKind::requestSent:
        return {Localizable{"success_sent_message"}, Localizable{"success_sent_message_explanation"}, false, false, std::nullopt};
    case OutcomeKind::invalidRequest:
        return {Localizable{"error_invalid_request"}, Localizable{"error_invalid_request_explanation"}, true, true, 1};
    case OutcomeKind::alreadyRequested:
        return {Localizable{"already_requested"}, Localizable{"already_requested_explanation"}, false, false, std::nullopt};
    }
    Q_UNREACHABLE();
}

// Whether the bundle opened and its identifier is the product's, exactly.
bool isTheProduct(const std::optional<Bundle> &bundle)
{
    const QVariant identifier =
        bundle ? bundle->objectForInfoDictionaryKey(QStringLiteral("CFBundleIdentifier")) : QVariant();
    return identifier.typeId() == QMetaType::QString
           && identifier.toString() == QLatin1String(expectedBundleIdentifier);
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
    auto *panel = new ApplicationPanel(
        localized("generic_choose"),
        ApplicationPanel::startingFolder(QString::fromLatin1(applicationsFolder), QDir::homePath()),
        m_outlets.window);
    connect(panel, &QDialog::finished, this, [this, panel](int response) {
        panel->deleteLater();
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
    Controls::startAnimation(*m_outlets.requestIndicator);
    m_outlets.requestEmailField->setEnabled(false);
    m_outlets.requestSendButton->setEnabled(false);
    postMigrationRequest(m_outlets.requestEmailField->text());
}

void AppDelegate::comeBack(QObject *sender)
{
    Controls::selectPageAtIndex(*m_outlets.mainTabs, Controls::tag(*sender));
}

void AppDelegate::contactUs(QObject *)
{
    const auto page = contactPageURL(m_environment.siteRoot, Locale::languageCode(m_environment.locale));
    if (page)
        Workspace::openURL(*page);
}

void AppDelegate::didDropFiles(const QList<QUrl> &files)
{
    if (!files.isEmpty())
        applicationChosen(files.first());
}

void AppDelegate::applicationChosen(const QUrl &url)
{
    m_appLocation = url;
    if (!isTheProduct(Bundle::open(url, Locale::languageCode(m_environment.locale)))) {
        showOutcome(OutcomeKind::invalidApplication, QString());
        return;
    }
    Controls::selectNextPage(*m_outlets.mainTabs);
    Controls::makeFirstResponder(*m_outlets.window, m_outlets.requestEmailField);
}

void AppDelegate::postMigrationRequest(const QString &email)
{
    // Every road from here ends on an outcome, or in the building of the
    // request and then its transfer (or the outcome that no transfer can
    // start): the form never stays busy with nothing in flight.
    const std::optional<QUrl> endpoint = migrationEndpoint(m_environment.siteRoot);
    if (!endpoint) {
        showOutcome(OutcomeKind::invalidRequest, QStringLiteral("No migration endpoint"));
        return;
    }
    if (!m_appLocation) {
        showOutcome(OutcomeKind::invalidRequest, QStringLiteral("No application chosen"));
        return;
    }
    // The bundle may have been moved, removed or replaced since it was
    // chosen; the user then chooses it again.
    const std::optional<QString> language = Locale::languageCode(m_environment.locale);
    const std::optional<Bundle> bundle = Bundle::open(*m_appLocation, language);
    if (!isTheProduct(bundle)) {
        showOutcome(OutcomeKind::invalidApplication, QString());
        return;
    }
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
        showOutcome(OutcomeKind::invalidRequest, QStringLiteral("No network module"));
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
        endBusyState();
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
    endBusyState();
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
        [this, kind = judgement->kind, detail = judgement->detail, forgotten] {
            // Accepted, but a later start may offer the form again: say so.
            showOutcome(kind, forgotten ? localized("success_not_remembered") : detail);
        },
        Qt::QueuedConnection);
}

void AppDelegate::showOutcome(OutcomeKind kind, const QString &detail)
{
    const OutcomeScreen screen = outcomeScreen(kind);
    m_outlets.messageTitle->setText(screen.title.localized(m_strings));
    m_outlets.messageSubtitle->setText(screen.subtitle.localized(m_strings));
    m_outlets.messageContactButton->setHidden(!screen.showsContact);
    m_outlets.messageBackButton->setHidden(!screen.showsBack);
    if (screen.backTag)
        Controls::setTag(*m_outlets.messageBackButton, *screen.backTag);
    m_outlets.messageErrorField->setText(OutcomeDetail::shown(detail));
    Controls::selectLastPage(*m_outlets.mainTabs);
    m_transferring = false;
    endBusyState();
}

void AppDelegate::endBusyState()
{
    Controls::stopAnimation(*m_outlets.requestIndicator);
    m_outlets.requestSendButton->setEnabled(true);
    m_outlets.requestEmailField->setEnabled(true);
}

QString AppDelegate::localized(const char *key) const
{
    return Localizable{QString::fromLatin1(key)}.localized(m_strings);
}
