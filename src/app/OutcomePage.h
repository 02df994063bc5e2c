#pragma once

#include "app/OutcomeKind.h"

#include <QString>

namespace Ui {
class MainWindow;
}
class QPushButton;
class StringTable;
struct SendResult;

// The outcome page: for each outcome its title, explanation and buttons, the
// words that explain a failure by its cause, and the technical lines. It
// fills the page's controls; which page is in front is the window's
// business.
class OutcomeScreen
{
public:
    OutcomeScreen(const StringTable &strings, Ui::MainWindow &ui);

    // Fills the page. Gives the button that should take the focus, which
    // also carries the page's words as its accessible description, so that
    // a screen reader reads the outcome once, as the focus arrives.
    QPushButton *show(OutcomeKind kind, const QString &detail, const QString &note);
    // A send's end: accepted, with where the licence goes, or failed, in
    // words and with buttons that follow its cause.
    QPushButton *show(const SendResult &result, const QString &address);

    // The technical lines shown, one a line: what Copy details copies.
    QString technicalLines() const;

private:
    struct Outcome;
    QPushButton *fill(const Outcome &outcome);
    QString localized(const char *key) const;

    const StringTable &m_strings;
    Ui::MainWindow &m_ui;
};
