#include "app/OutcomeScreen.h"

#include "app/MainWindow.h"
#include "app/OutcomeDetail.h"
#include "localization/Localizable.h"
#include "request/SendResult.h"
#include "ui_MainWindow.h"

#include <QStringList>

#include <optional>
#include <tuple>

namespace {

// The buttons an outcome page offers; the primary one takes the focus.
enum class OutcomeButton { contact, back, tryAgain, close };

struct OutcomeLayout
{
    Localizable title;
    std::optional<Localizable> subtitle; // none: the note says it all
    QList<OutcomeButton> buttons;
    OutcomeButton primary;
    std::optional<MainWindow::Page> back; // where the back button leads
};

OutcomeLayout outcomeLayout(OutcomeKind kind)
{
    using enum OutcomeButton;
    using Page = MainWindow::Page;
    switch (kind) {
    case OutcomeKind::invalidApplication:
        return {
            Localizable{"error_invalid_app"}, Localizable{"error_invalid_app_explanation"}, {back}, back, Page::choice};
    case OutcomeKind::requestSent:
        return {Localizable{"success_sent_message"},
                Localizable{"success_sent_message_explanation"},
                {close},
                close,
                std::nullopt};
    case OutcomeKind::invalidRequest:
        return {Localizable{"error_invalid_request"},
                Localizable{"error_invalid_request_explanation"},
                {contact, back, tryAgain},
                tryAgain,
                Page::request};
    case OutcomeKind::alreadyRequested:
        // Someone who mistyped the address needs a way forward.
        return {Localizable{"already_requested"},
                Localizable{"already_requested_explanation"},
                {contact, close},
                close,
                std::nullopt};
    }
    Q_UNREACHABLE();
}

// A failed request, by what is known of its fate. Sending again at once
// helps only when the request surely never arrived.
OutcomeLayout failureLayout(FailureCause cause)
{
    using enum OutcomeButton;
    using Page = MainWindow::Page;
    switch (cause) {
    case FailureCause::refused:
        // It arrived and was judged: the same request would be refused again.
        return {Localizable{"error_request_declined"}, std::nullopt, {contact, back}, contact, Page::request};
    case FailureCause::timedOut:
    case FailureCause::connectionLost:
        // It may well have arrived: waiting comes before sending again.
        return {Localizable{"error_no_answer"}, std::nullopt, {contact, back, tryAgain}, back, Page::request};
    case FailureCause::serviceError:
    case FailureCause::unreadable:
        return {Localizable{"error_service_failed"}, std::nullopt, {contact, back, tryAgain}, back, Page::request};
    case FailureCause::none:
    case FailureCause::unreachable:
    case FailureCause::insecure:
    case FailureCause::notSent:
        break;
    }
    return outcomeLayout(OutcomeKind::invalidRequest);
}

const char *failureExplanationKey(FailureCause cause)
{
    switch (cause) {
    case FailureCause::none:
        return nullptr;
    case FailureCause::unreachable:
        return "failure_unreachable";
    case FailureCause::connectionLost:
        return "failure_connection_lost";
    case FailureCause::insecure:
        return "failure_insecure";
    case FailureCause::timedOut:
        return "failure_timed_out";
    case FailureCause::serviceError:
        return "failure_service_error";
    case FailureCause::refused:
        return "failure_refused";
    case FailureCause::unreadable:
        return "failure_unreadable";
    case FailureCause::notSent:
        return "failure_not_sent";
    }
    Q_UNREACHABLE();
}

void showText(QLabel &label, const QString &text)
{
    label.setText(text);
    label.setHidden(text.isEmpty());
}

} // namespace

// One outcome as the page shows it. For a failed request, the cause picks
// the words and the buttons; the support line says what happened in
// stable, untranslated words.
struct OutcomeScreen::Outcome
{
    OutcomeKind kind;
    QString detail;
    QString note;
    FailureCause cause = FailureCause::none;
    QString supportLine = {};
};

OutcomeScreen::OutcomeScreen(const StringTable &strings, Ui::MainWindow &ui)
    : m_strings(strings)
    , m_ui(ui)
{
    m_ui.messageCopyButton->setAccessibleDescription(localized("a11y_copy_details_description"));
    m_ui.messageContactButton->setAccessibleDescription(localized("a11y_contact_button_description"));
    m_ui.messageBackButton->setAccessibleDescription(localized("a11y_back_button_description"));
}

QPushButton *OutcomeScreen::show(OutcomeKind kind, const QString &detail, const QString &note)
{
    return fill({kind, detail, note});
}

QPushButton *OutcomeScreen::show(const SendResult &result, const QString &address)
{
    // Accepted, but a later start may offer the form again: say so.
    if (result.accepted) {
        return fill({OutcomeKind::requestSent, result.remembered ? QString() : localized("success_not_remembered"),
                     localized("success_sent_to").arg(address)});
    }
    // The service's own words are on the detail line, once.
    const char *explanation = failureExplanationKey(result.cause);
    if (result.cause == FailureCause::refused && result.serviceMessage.trimmed().isEmpty())
        explanation = "failure_refused_without_reason";
    return fill({OutcomeKind::invalidRequest, result.detail, explanation ? localized(explanation) : QString(),
                 result.cause, result.supportLine});
}

QPushButton *OutcomeScreen::fill(const Outcome &outcome)
{
    const OutcomeLayout layout =
        outcome.kind == OutcomeKind::invalidRequest ? failureLayout(outcome.cause) : outcomeLayout(outcome.kind);
    const QString title = layout.title.localized(m_strings);
    m_ui.messageTitle->setText(title);
    m_ui.messageSubtitle->setText(layout.subtitle ? layout.subtitle->localized(m_strings) : QString());
    m_ui.messageSubtitle->setHidden(!layout.subtitle);
    showText(*m_ui.messageNote, outcome.note);
    showText(*m_ui.messageErrorField, OutcomeDetail::shown(outcome.detail));
    showText(*m_ui.messageSupportField, outcome.supportLine);
    m_ui.messageCopyButton->setHidden(outcome.detail.isEmpty() && outcome.supportLine.isEmpty());
    if (layout.back)
        MainWindow::setTag(*m_ui.messageBackButton, *layout.back);

    // What happened, read once: as the primary button's description. The
    // other buttons say what they do. The title ends as a sentence, so that
    // it is read as one.
    QStringList words{title + QLatin1Char('.')};
    for (const QLabel *label : {m_ui.messageNote, m_ui.messageSubtitle}) {
        if (!label->isHidden())
            words.append(label->text());
    }
    const std::tuple<OutcomeButton, QPushButton *, QString> buttons[] = {
        {OutcomeButton::contact, m_ui.messageContactButton, localized("a11y_contact_button_description")},
        {OutcomeButton::back, m_ui.messageBackButton, localized("a11y_back_button_description")},
        {OutcomeButton::tryAgain, m_ui.messageTryAgainButton, QString()},
        {OutcomeButton::close, m_ui.messageCloseButton, QString()},
    };
    QPushButton *primary = nullptr;
    for (const auto &[role, button, description] : buttons) {
        button->setHidden(!layout.buttons.contains(role));
        if (role == layout.primary) {
            primary = button;
            button->setAccessibleDescription(words.join(QLatin1Char(' ')));
        } else {
            button->setAccessibleDescription(description);
        }
    }
    return primary;
}

QString OutcomeScreen::technicalLines() const
{
    QStringList lines;
    for (const QLabel *label : {m_ui.messageErrorField, m_ui.messageSupportField}) {
        if (!label->isHidden())
            lines.append(label->text());
    }
    return lines.join(QLatin1Char('\n'));
}

QString OutcomeScreen::localized(const char *key) const
{
    return Localizable{QString::fromLatin1(key)}.localized(m_strings);
}
