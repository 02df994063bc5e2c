#include "app/OutcomeScreen.h"

#include "app/OutcomeDetail.h"
#include "localization/Localizable.h"
#include "platform/Controls.h"

#include <QStringList>

#include <tuple>

#include <optional>

namespace {

// The buttons an outcome page offers; the primary one takes the focus.
enum class OutcomeButton { contact, back, tryAgain, close };

struct OutcomeLayout
{
    Localizable title;
    std::optional<Localizable> subtitle; // none: the note says it all
    QList<OutcomeButton> buttons;
    OutcomeButton primary;
    std::optional<int> backTag; // the page the back button returns to
};

OutcomeLayout outcomeLayout(OutcomeKind kind)
{
    using enum OutcomeButton;
    switch (kind) {
    case OutcomeKind::invalidApplication:
        return {Localizable{"error_invalid_app"}, Localizable{"error_invalid_app_explanation"}, {back}, back, 0};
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
                1};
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
    switch (cause) {
    case FailureCause::refused:
        // It arrived and was judged: the same request would be refused again.
        return {Localizable{"error_request_declined"}, std::nullopt, {contact, back}, contact, 1};
    case FailureCause::timedOut:
    case FailureCause::connectionLost:
        // It may well have arrived: waiting comes before sending again.
        return {Localizable{"error_no_answer"}, std::nullopt, {contact, back, tryAgain}, back, 1};
    case FailureCause::serviceError:
    case FailureCause::unreadable:
        return {Localizable{"error_service_failed"}, std::nullopt, {contact, back, tryAgain}, back, 1};
    case FailureCause::none:
    case FailureCause::unreachable:
    case FailureCause::insecure:
    case FailureCause::notSent:
        break;
    }
    return outcomeLayout(OutcomeKind::invalidRequest);
}

// The keys are picked here and looked up later: QT_TRID_NOOP marks each as
// a string-table key for lupdate and the translation test.
const char *failureExplanationKey(FailureCause cause)
{
    switch (cause) {
    case FailureCause::none:
        return nullptr;
    case FailureCause::unreachable:
        return QT_TRID_NOOP("failure_unreachable");
    case FailureCause::connectionLost:
        return QT_TRID_NOOP("failure_connection_lost");
    case FailureCause::insecure:
        return QT_TRID_NOOP("failure_insecure");
    case FailureCause::timedOut:
        return QT_TRID_NOOP("failure_timed_out");
    case FailureCause::serviceError:
        return QT_TRID_NOOP("failure_service_error");
    case FailureCause::refused:
        return QT_TRID_NOOP("failure_refused");
    case FailureCause::unreadable:
        return QT_TRID_NOOP("failure_unreadable");
    case FailureCause::notSent:
        return QT_TRID_NOOP("failure_not_sent");
    }
    Q_UNREACHABLE();
}

void showText(QLabel &label, const QString &text)
{
    label.setText(text);
    label.setHidden(text.isEmpty());
}

} // namespace

OutcomeScreen::OutcomeScreen(const StringTable &strings)
    : m_strings(strings)
{
}

void OutcomeScreen::setPage(const Page &page)
{
    m_page = page;
    m_page.copy->setAccessibleDescription(localized("a11y_copy_details_description"));
    m_page.contact->setAccessibleDescription(contactDescription());
    m_page.back->setAccessibleDescription(backDescription());
}

QPushButton *OutcomeScreen::fill(const Outcome &outcome) const
{
    const OutcomeLayout layout =
        outcome.kind == OutcomeKind::invalidRequest ? failureLayout(outcome.cause) : outcomeLayout(outcome.kind);
    const QString title = layout.title.localized(m_strings);
    m_page.title->setText(title);
    m_page.subtitle->setText(layout.subtitle ? layout.subtitle->localized(m_strings) : QString());
    m_page.subtitle->setHidden(!layout.subtitle);
    showText(*m_page.note, outcome.note);
    showText(*m_page.detail, OutcomeDetail::shown(outcome.detail));
    showText(*m_page.support, outcome.supportLine);
    m_page.copy->setHidden(outcome.detail.isEmpty() && outcome.supportLine.isEmpty());
    if (layout.backTag)
        Controls::setTag(*m_page.back, *layout.backTag);

    // What happened, read once: as the primary button's description. The
    // other buttons say what they do.
    // The title ends as a sentence, so that it is read as one.
    QStringList words{title + QLatin1Char('.')};
    for (const QLabel *label : {m_page.note.data(), m_page.subtitle.data()}) {
        if (!label->isHidden())
            words.append(label->text());
    }
    const std::tuple<OutcomeButton, QPushButton *, QString> buttons[] = {
        {OutcomeButton::contact, m_page.contact, contactDescription()},
        {OutcomeButton::back, m_page.back, backDescription()},
        {OutcomeButton::tryAgain, m_page.tryAgain, QString()},
        {OutcomeButton::close, m_page.close, QString()},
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
    for (const QLabel *label : {m_page.detail.data(), m_page.support.data()}) {
        if (!label->isHidden())
            lines.append(label->text());
    }
    return lines.join(QLatin1Char('\n'));
}

QString OutcomeScreen::failureExplanation(FailureCause cause, const QString &serviceMessage) const
{
    const char *key = failureExplanationKey(cause);
    if (!key)
        return QString();
    // The service's own words are on the detail line, once.
    if (cause == FailureCause::refused && serviceMessage.trimmed().isEmpty())
        return localized("failure_refused_without_reason");
    return localized(key);
}

QString OutcomeScreen::contactDescription() const
{
    return localized("a11y_contact_button_description");
}

QString OutcomeScreen::backDescription() const
{
    return localized("a11y_back_button_description");
}

QString OutcomeScreen::localized(const char *key) const
{
    return Localizable{QString::fromLatin1(key)}.localized(m_strings);
}
