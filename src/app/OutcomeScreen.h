#pragma once

#include "app/OutcomeKind.h"
#include "request/Answer.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>

class StringTable;

// The outcome page: for each kind its title, explanation and buttons, and
// the words that explain a failure by its cause. It fills the page's
// controls; which page is in front is the controller's business.
class OutcomeScreen
{
public:
    // The outcome page's controls; the window owns them.
    struct Page
    {
        QPointer<QLabel> title;
        QPointer<QLabel> subtitle;
        QPointer<QLabel> note;
        QPointer<QLabel> detail;
        QPointer<QPushButton> contact;
        QPointer<QPushButton> back;
        QPointer<QPushButton> tryAgain;
        QPointer<QPushButton> close;
    };

    explicit OutcomeScreen(const StringTable &strings);

    void setPage(const Page &page) { m_page = page; }

    // Fills the page for the kind. The note, when given, says in the user's
    // words what happened beyond the kind's title and subtitle; the detail
    // is the technical line. Gives the button that should take the focus.
    QPushButton *fill(OutcomeKind kind, const QString &detail, const QString &note) const;

    // What a failure means for the customer, with the service's own words
    // when it refused; empty for no failure.
    QString failureExplanation(FailureCause cause, const QString &serviceMessage) const;

private:
    QString localized(const char *key) const;

    const StringTable &m_strings;
    Page m_page;
};
