#pragma once

#include "app/OutcomeKind.h"

#include <QWidget>

#include <memory>

namespace Ui {
class OutcomePage;
}
class AppDelegate;
class QLabel;
class QPushButton;
class StringTable;
struct SendResult;

// The outcome page: for each outcome its title, explanation and buttons, the
// words that explain a failure by its cause, and the technical lines with
// Copy details. Which page is in front is the window's business.
class OutcomePage : public QWidget
{
    Q_OBJECT
public:
    explicit OutcomePage(const StringTable &strings, QWidget *parent = nullptr);
    ~OutcomePage() override;

    // Wires the buttons to the controller's actions.
    void connectActions(AppDelegate &delegate);

    // Fills the page. Gives the button that should take the focus, which
    // also carries the page's words as its accessible description, so that
    // a screen reader reads the outcome once, as the focus arrives.
    QPushButton *show(OutcomeKind kind, const QString &detail, const QString &note);
    // A send's end: accepted, with where the licence goes, or failed, in
    // words and with buttons that follow its cause.
    QPushButton *show(const SendResult &result, const QString &address);

    QLabel &heading() const;

private:
    struct Outcome;
    QPushButton *fill(const Outcome &outcome);
    // The technical lines shown, one a line: what Copy details copies.
    QString technicalLines() const;
    QString localized(const char *key) const;

    const std::unique_ptr<Ui::OutcomePage> m_ui;
    const StringTable &m_strings;
};
