#pragma once

#include "app/AppDelegate.h"
#include "app/AppEnvironment.h"
#include "app/MainWindow.h"
#include "platform/StringTable.h"
#include "widgets/MnemonicFocus.h"

#include <QTranslator>

// Puts the application together in the order it relies on: the string
// table, the controller, then the window loaded from the interface file with
// its actions connected to the controller.
class MigratorApplication
{
public:
    explicit MigratorApplication(const AppEnvironment &environment);

    // Launches the controller and shows the window.
    void launch();

    // The About box over the window; its link goes to the site handed in.
    void showAbout();

    StringTable &strings() { return m_strings; }
    AppDelegate &delegate() { return m_delegate; }
    MainWindow &window() { return m_window; }

private:
    QTranslator m_qtTranslator; // Qt's own texts: file dialog, message boxes
    MnemonicFocus m_mnemonicFocus;
    StringTable m_strings;
    AppDelegate m_delegate;
    MainWindow m_window;
    const QString m_siteRoot;
};
