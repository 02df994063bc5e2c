#pragma once

#include "app/AppDelegate.h"

#include <QMainWindow>

#include <memory>

namespace Ui {
class MainWindow;
}
class RequestContentsView;
class StringTable;

// The one window, loaded from the interface file with every keyed text
// taken from the string table.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(const StringTable &strings, QWidget *parent = nullptr);
    ~MainWindow() override;

    AppDelegate::Outlets outlets();

    // Wires the controls' actions to the controller.
    void connectActions(AppDelegate &delegate);

    Ui::MainWindow &ui() { return *m_ui; }

signals:
    // Help > About was chosen.
    void aboutRequested();

protected:
    bool event(QEvent *event) override;

private:
    void setUpMenus();
    void setUpAccessibility();
    void showDropAreaSearching(bool searching);
    void keepFocusOnShownPage();
    RequestContentsView *makeRequestDetailsView();

    std::unique_ptr<Ui::MainWindow> m_ui;
    const StringTable &m_strings;
    // Room for the request's details: grown into at the next layout once
    // they are shown, given back when they are hidden.
    bool m_growToFitPending = false;
    int m_heightBeforeDetails = 0;
    int m_grownHeight = -1;
};
