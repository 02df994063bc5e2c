#include "app/AppDelegate.h"

#include "app/AppEnvironment.h"
#include "app/ContactDialog.h"
#include "app/ContactPage.h"
#include "app/MainWindow.h"
#include "localization/Localizable.h"
#include "platform/Alert.h"
#include "platform/Locale.h"
#include "platform/Workspace.h"
#include "request/EmailAddress.h"
#include "request/MigrationRequest.h"
#include "request/MigrationSender.h"
#include "request/RequestFields.h"
#include "selection/ApplicationIconProvider.h"
#include "selection/ApplicationPanel.h"
#include "selection/DragDropView.h"
#include "selection/ProductIdentity.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr char applicationsFolder[] = "/Applications";

} // namespace

AppDelegate::AppDelegate(const AppEnvironment &environment, const StringTable &strings, QObject *parent)
    : QObject(parent)
    , requestBoundary(QStringLiteral("-----KVRequestBoundary-----"))
    , m_siteRoot(environment.siteRoot)
    , m_transferTimeout(environment.transferTimeout)
    , m_language(Locale::languageCode(environment.locale))
    , m_strings(strings)
    , m_userDefaults(environment.settingsFile)
    , m_sender(new MigrationSender(environment.networkModule, environment.settingsFile, this))
{
    m_userDefaults.registerDefaults({{QString::fromLatin1(MigrationSender::migratedKey), false}});
    connect(m_sender, &MigrationSender::finished, this, &AppDelegate::showSendResult);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::connectWindow(MainWindow &window)
{
    m_window = &window;
}

void AppDelegate::applicationDidFinishLaunching()
{
    m_window->dropArea().setDelegate(this);
    // A drop designates the product among other applications, and its
    // search ends where it finds it.
    m_window->dropArea().setChoiceTest(
        [language = m_language](const QUrl &url) { return isProductBundle(url, language); });
    if (m_userDefaults.boolForKey(QString::fromLatin1(MigrationSender::migratedKey)))
        showOutcome(OutcomeKind::alreadyRequested, QString());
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
                             startFolder, m_panelIconProvider.get(), m_window);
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
    // One transfer at a time, whatever reaches this while one is running.
    if (m_window->isSending())
        return;
    if (!isValidEmail(m_window->address())) {
        Alert::beginWarningSheet(*m_window, localized("error_email_invalid"),
                                 localized("error_email_invalid_explanation"), localized("generic_ok"));
        return;
    }
    m_window->showFormNote(QString());
    postMigrationRequest(m_window->address());
}

void AppDelegate::comeBack(QObject *sender)
{
    const MainWindow::Page page = MainWindow::tag(*sender);
    m_window->focusPage(page);
    if (page == MainWindow::Page::request)
        showRequestForm();
    else
        m_window->showPage(page);
}

void AppDelegate::contactUs(QObject *)
{
    const auto page = contactPageURL(m_siteRoot, m_language);
    // Without a browser the address is offered to copy, never silently lost.
    if (page && !Workspace::openURL(*page))
        ContactDialog::open(*page, m_strings, *m_window);
}

void AppDelegate::tryAgain(QObject *sender)
{
    // The same address, sent again at once from the form it was typed in.
    m_window->focusPage(MainWindow::Page::request);
    showRequestForm();
    sendRequest(sender);
}

void AppDelegate::cancelSending(QObject *)
{
    // The address stays as typed, ready to be sent again. A request that
    // went out may have arrived all the same: the form says so, also to a
    // screen reader as the keyboard comes back to the address.
    m_window->showFormNote(m_sender->wasTransferring() ? localized("request_cancelled_may_have_arrived") : QString());
    if (!cancelRequest()) {
        m_window->showFormNote(QString()); // the answer came first; its outcome follows
        return;
    }
    m_window->focusPage(MainWindow::Page::request);
}

void AppDelegate::showRequestContents()
{
    if (!m_window->showsRequestContents() || !m_appLocation) {
        // Opened again when the list is next shown: as the bundle is then.
        m_listedBundle.reset();
        return;
    }
    // The same collection of fields a send makes. The bundle's information
    // list is read once while the list is shown, not at every keystroke.
    if (!m_listedBundle)
        m_listedBundle = Bundle::open(*m_appLocation, m_language);
    m_window->showRequestContents(
        m_listedBundle ? std::optional(collectRequestFields(*m_listedBundle, m_window->address(), m_language))
                       : std::nullopt);
}

void AppDelegate::didDropFiles(const QList<QUrl> &, const QUrl &chosen)
{
    // A search outlasts the first page when the user chose with the open
    // panel meanwhile; that choice stands.
    if (m_window->currentPage() != MainWindow::Page::choice)
        return;
    applicationChosen(chosen);
}

void AppDelegate::applicationChosen(const QUrl &url)
{
    m_appLocation = url;
    m_listedBundle = Bundle::open(url, m_language);
    if (!m_listedBundle || !isProductBundle(*m_listedBundle)) {
        showOutcome(OutcomeKind::invalidApplication, QString());
        return;
    }
    showRequestForm();
    m_window->focusPage(MainWindow::Page::request);
    showRequestContents();
}

void AppDelegate::postMigrationRequest(const QString &email)
{
    // Every road from here ends on an outcome, or in the building of the
    // request and then its transfer (or the outcome that no transfer can
    // start): the form is busy only while something is in flight.
    const std::optional<QUrl> endpoint = migrationEndpoint(m_siteRoot);
    if (!endpoint || !m_appLocation) {
        showSendResult(
            {.detail = endpoint ? QStringLiteral("No application chosen") : QStringLiteral("No migration endpoint"),
             .cause = FailureCause::notSent});
        return;
    }
    // The bundle may have been moved, removed or replaced since it was
    // chosen; the user then chooses it again.
    const std::optional<Bundle> bundle = Bundle::open(*m_appLocation, m_language);
    if (!bundle || !isProductBundle(*bundle)) {
        showOutcome(OutcomeKind::invalidApplication, QString());
        return;
    }
    m_requestAddress = email;
    // Busy from here until this send's own result, or its cancellation.
    m_window->setSending(true);
    m_sender->send(*endpoint, collectRequestFields(*bundle, email, m_language), requestBoundary, m_transferTimeout);
}

bool AppDelegate::cancelRequest()
{
    if (!m_sender->cancel())
        return false;
    m_window->setSending(false);
    return true;
}

void AppDelegate::showOutcome(OutcomeKind kind, const QString &detail, const QString &note)
{
    // Not a send's end: a request on its way stays so, and its own result
    // frees the form.
    m_window->showOutcome(kind, detail, note);
    if (!m_window->isSending())
        m_window->showFormNote(QString());
}

void AppDelegate::showSendResult(const SendResult &result)
{
    m_window->showSendResult(result, m_requestAddress);
    endSending();
}

void AppDelegate::showRequestForm()
{
    // The form names the copy it is about, read again whenever the form
    // comes up: the bundle may have changed meanwhile.
    if (m_appLocation)
        m_window->showChosenCopy(*m_appLocation);
    m_window->showPage(MainWindow::Page::request);
}

void AppDelegate::endSending()
{
    m_window->setSending(false);
    m_window->showFormNote(QString());
}

QString AppDelegate::localized(const char *key) const
{
    return Localizable{QString::fromLatin1(key)}.localized(m_strings);
}
