#pragma once

#include "app/AppDelegate.h"

#include <QLocale>
#include <QMainWindow>

#include <memory>

namespace Ui {
class MainWindow;
}
class RequestContentsView;
class WindowShape;
class StringTable;

// The one window, loaded from the interface file with every keyed text
// taken from the string table.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow(const StringTable &strings, const QLocale &locale, QWidget *parent = nullptr);
    ~MainWindow() override;

    AppDelegate::Outlets outlets();

    // Wires the controls' actions to the controller.
    void connectActions(AppDelegate &delegate);

    Ui::MainWindow &ui() { return *m_ui; }

signals:
    // Help > About was chosen.
    void aboutRequested();

private:
    void setUpMenus();
    void setUpAccessibility();
    void showDropAreaSearching(bool searching);
    void setUpDropSearchFeedback();
    void connectChosenCopy(AppDelegate &delegate);
    void keepFocusOnShownPage();
    RequestContentsView *makeRequestDetailsView();

    std::unique_ptr<Ui::MainWindow> m_ui;
    const StringTable &m_strings;
    const QLocale m_locale;         // of the names read from bundles
    WindowShape *m_shape = nullptr; // owned by the window
};
