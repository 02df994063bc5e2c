#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class ChoicePage;
}
class AppDelegate;
class DragDropView;
class QLabel;
class StringTable;

// The choice page: what to choose and why, the drop area with what a drop
// search is doing, and Choose, which opens the panel. Which page is in
// front is the window's business.
class ChoicePage : public QWidget
{
    Q_OBJECT
public:
    explicit ChoicePage(const StringTable &strings, QWidget *parent = nullptr);
    ~ChoicePage() override;

    // Wires Choose to the controller's action.
    void connectActions(AppDelegate &delegate);

    DragDropView &dropArea() const;
    void focusChoose();
    // While a request is on its way, no other copy can be chosen, by Choose
    // or by a drop.
    void setSending(bool sending);
    // Forgets what the last drop search found, as the page is left.
    void clearDropMessage();

    QLabel &heading() const;

private:
    void setUpDropSearchFeedback();
    void showDropAreaSearching(bool searching);
    // The line under the drop area, and what a screen reader hears of the
    // last search; empty ones clear them.
    void showDropMessage(const QString &shown, const QString &heard);

    const std::unique_ptr<Ui::ChoicePage> m_ui;
    const StringTable &m_strings;
};
