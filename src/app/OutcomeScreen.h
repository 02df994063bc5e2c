#pragma once

#include "app/OutcomeKind.h"
#include "request/Answer.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>

class StringTable;

// The outcome page: for each outcome its title, explanation and buttons, the
// words that explain a failure by its cause, and the technical lines. It
// fills the page's controls; which page is in front is the controller's
// business.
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
        QPointer<QLabel> support;
        QPointer<QPushButton> contact;
        QPointer<QPushButton> back;
        QPointer<QPushButton> tryAgain;
        QPointer<QPushButton> close;
        QPointer<QPushButton> copy;
    };

    // One outcome. The note, when given, says in the user's words what
    // happened beyond the title and subtitle; the detail is the technical
    // line the user quotes, and the support line says the same in stable,
    // untranslated words. For a failed request, the cause picks the words
    // and the buttons.
    struct Outcome
    {
        OutcomeKind kind;
        QString detail = {};
        QString note = {};
        FailureCause cause = FailureCause::none;
        QString supportLine = {};
    };

    explicit OutcomeScreen(const StringTable &strings);

    void setPage(const Page &page);

    // Fills the page. Gives the button that should take the focus, which
    // also carries the page's words as its accessible description, so that
    // a screen reader reads the outcome once, as the focus arrives.
    QPushButton *fill(const Outcome &outcome) const;

    // The technical lines shown, one a line: what Copy details copies.
    QString technicalLines() const;

    // What a failure means for the customer; empty for no failure.
    QString failureExplanation(FailureCause cause, const QString &serviceMessage) const;

private:
    // What the two buttons do, said when they are not the primary one.
    QString contactDescription() const;
    QString backDescription() const;
    QString localized(const char *key) const;

    const StringTable &m_strings;
    Page m_page;
};
