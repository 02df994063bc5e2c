#include "app/MigratorApplication.h"

#include "app/AboutBox.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QLibraryInfo>

MigratorApplication::MigratorApplication(const AppEnvironment &environment)
    : m_strings(environment.locale)
    , m_delegate(environment, m_strings)
    , m_window(m_strings, environment.locale)
    , m_siteRoot(environment.siteRoot)
{
    // "Nothing is stored on this computer but the fact that the request was
    // accepted": not even the open panel's history.
    UserDefaults::keepQtSettingsInMemory();
    if (m_qtTranslator.load(environment.locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&m_qtTranslator);
    QCoreApplication::instance()->installEventFilter(&m_mnemonicFocus);
    m_delegate.connectWindow(m_window);
    m_window.connectActions(m_delegate);
    QObject::connect(&m_window, &MainWindow::aboutRequested, &m_window, [this] { showAbout(); });
}

void MigratorApplication::launch()
{
    QApplication::setQuitOnLastWindowClosed(m_delegate.applicationShouldTerminateAfterLastWindowClosed());
    m_delegate.applicationDidFinishLaunching();
    m_window.show();
}

void MigratorApplication::showAbout()
{
    // A sheet over the window, gone when closed.
    auto *about = new AboutBox(m_strings, m_siteRoot, &m_window);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
}
