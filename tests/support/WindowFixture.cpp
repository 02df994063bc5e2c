/*
 * Builds program runs for the whole-window tests, and the fixture they start on. ProgramRun
 * launches the application and, given a bundle, hands it to the delegate as a drop. Its busy and
 * idle checks read the window's sending flag together with the enabled state of the address field,
 * the buttons and the drop area. WindowFixture sets up an HTTPS server only when the setting asks
 * for the service, then the test environment and a product bundle in its temporary folder.
 */
#include "support/WindowFixture.h"

#include "selection/DragDropView.h"
#include "support/BundleFixture.h"
#include "support/TestCertificate.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// One certificate for the process, trusted from its first use on.
const TestCertificate &trustedCertificate()
{
    // The lambda runs once per process, on the first call. An invalid certificate is not trusted
    // but is still returned, so each fixture can report its error.
    static const TestCertificate certificate = [] {
        TestCertificate made;
        if (made.isValid())
            made.trustInThisProcess();
        return made;
    }();
    return certificate;
}

} // namespace

ProgramRun::ProgramRun(const AppEnvironment &environment, const std::optional<QString> &dropped)
    : app(environment)
{
    app.launch();
    if (dropped)
        drop(*dropped);
}

QLineEdit *ProgramRun::addressField()
{
    return control<QLineEdit>("requestEmailField");
}

void ProgramRun::drop(const QString &bundle)
{
    delegate().didDropFiles({QUrl::fromLocalFile(bundle)}, QUrl::fromLocalFile(bundle));
}

void ProgramRun::typeAndPressReturn(const QString &address)
{
    QTest::keyClicks(addressField(), address);
    QTest::keyClick(addressField(), Qt::Key_Return);
}

bool ProgramRun::isBusy()
{
    // Busy needs every check to hold at once, and so does idle. A window only partly switched over
    // fails both.
    return window().isSending() && !addressField()->isEnabled()
        && !control<QPushButton>("requestSendButton")->isEnabled()
        && !control<QPushButton>("requestChangeButton")->isEnabled()
        && !control<QPushButton>("chooseButton")->isEnabled() && !window().dropArea().acceptDrops();
}

bool ProgramRun::isIdle()
{
    return !window().isSending() && addressField()->isEnabled()
        && control<QPushButton>("requestSendButton")->isEnabled()
        && control<QPushButton>("requestChangeButton")->isEnabled() && control<QPushButton>("chooseButton")->isEnabled()
        && window().dropArea().acceptDrops();
}

WindowFixture::WindowFixture()
    : WindowFixture(Setting())
{
}

WindowFixture::WindowFixture(const Setting &setting)
{
    QString siteRoot = QStringLiteral("https://127.0.0.1:9"); // nobody answers there
    if (setting.service) {
        const TestCertificate &certificate = trustedCertificate();
        if (!certificate.isValid()) {
            m_problem = certificate.error();
        } else {
            m_server = std::make_unique<HttpsTestServer>(certificate.serverConfiguration());
            // A server that does not listen still supplies the site root, while the recorded
            // problem makes isReady false.
            if (!m_server->isListening())
                m_problem = QStringLiteral("the HTTPS server does not listen");
            siteRoot = m_server->siteRoot();
        }
    }
    // The environment is made after the site root is settled, so it points at the local server or
    // at the address nobody answers.
    m_test = std::make_unique<TestEnvironment>(setting.locale, siteRoot);
    m_product = BundleFixture::makeApp(m_folder.path(), QStringLiteral("Quorvane.app"), BundleFixture::quorvaneInfo(),
                                       BundleFixture::Format::Binary, setting.receipt);
}

ProgramRun WindowFixture::launch() const
{
    return ProgramRun(m_test->environment());
}

ProgramRun WindowFixture::launchOnTheForm() const
{
    return ProgramRun(m_test->environment(), m_product);
}
