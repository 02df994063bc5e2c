#include "app/AppDelegate.h"

#include "app/ContactPage.h"
#include "localization/Localizable.h"
#include "platform/Alert.h"
#include "platform/Bundle.h"
#include "platform/Controls.h"
#include "platform/Locale.h"
#include "platform/Workspace.h"
#include "request/Answer.h"
#include "request/EmailAddress.h"
#include "request/MigrationRequest.h"
#include "request/RequestFields.h"
#include "selection/ApplicationPanel.h"
#include "selection/DragDropView.h"
#include "selection/ProductIdentity.h"

#include <QDir>

namespace {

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

} // namespace

AppDelegate::AppDelegate(const AppEnvironment &environment, const StringTable &strings,
                         QObject *parent)
    : QObject(parent)
    , requestBoundary(QStringLiteral("-----KVRequestBoundary-----"))
    , m_environment(environment)
    , m_strings(strings)
    , m_userDefaults(environment.settingsFile)
    , m_urlLoader(std::make_unique<UrlLoader>())
{
    m_userDefaults.registerDefaults({{QString::fromLatin1(migratedKey), false}});
}

AppDelegate::~AppDelegate()
{
    // A transfer in flight is abandoned; its completion must not outlive
    // the members it uses.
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
    if (!isProductBundle(url, Locale::languageCode(m_environment.locale))) {
        showOutcome(OutcomeKind::invalidApplication, QString());
        return;
    }
    Controls::selectNextPage(*m_outlets.mainTabs);
    Controls::makeFirstResponder(*m_outlets.window, m_outlets.requestEmailField);
}

void AppDelegate::postMigrationRequest(const QString &email)
{
    // Without an endpoint or a bundle nothing is sent, and the form stays busy.
    const std::optional<QUrl> endpoint = migrationEndpoint(m_environment.siteRoot);
    if (!endpoint || !m_appLocation)
        return;
    const std::optional<QString> language = Locale::languageCode(m_environment.locale);
    const std::optional<Bundle> bundle = Bundle::open(*m_appLocation, language);
    if (!bundle)
        return;
    const RequestFields fields = collectRequestFields(*bundle, email, language);
    startTransfer(makeMigrationRequest(*endpoint, fields, requestBoundary,
                                       m_environment.transferTimeout));
}

void AppDelegate::startTransfer(const UrlRequest &request)
{
    m_urlLoader->startTransfer(request, [this](std::optional<QByteArray> body,
                                               std::optional<UrlResponse> response,
                                               std::optional<TransportError> error) {
        handleAnswer(std::move(body), std::move(response), std::move(error));
    });
}

void AppDelegate::handleAnswer(std::optional<QByteArray> body, std::optional<UrlResponse> response,
                               std::optional<TransportError> error)
{
    // On the loader's thread: only the reply, the user defaults and the
    // hand-over to the main thread are touched here.
    const std::optional<Judgement> judgement = judgeReply(body, response, error);
    if (!judgement)
        return;
    if (judgement->recordsMigrated)
        m_userDefaults.setBool(true, QString::fromLatin1(migratedKey)); // a failed write goes unnoticed
    QMetaObject::invokeMethod(
        this,
        [this, kind = judgement->kind, detail = judgement->detail] { showOutcome(kind, detail); },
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
    m_outlets.messageErrorField->setText(detail);
    Controls::selectLastPage(*m_outlets.mainTabs);
    Controls::stopAnimation(*m_outlets.requestIndicator);
    m_outlets.requestSendButton->setEnabled(true);
    m_outlets.requestEmailField->setEnabled(true);
}

QString AppDelegate::localized(const char *key) const
{
    return Localizable{QString::fromLatin1(key)}.localized(m_strings);
}
