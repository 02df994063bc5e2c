#include "app/OutcomeScreen.h"

#include "app/OutcomeDetail.h"
#include "localization/Localizable.h"
#include "platform/Controls.h"

#include <optional>

namespace {

// The buttons an outcome page offers; the primary one takes the focus.
enum class OutcomeButton { contact, back, tryAgain, close };

struct OutcomeLayout
{
    Localizable title;
    Localizable subtitle;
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
        return {Localizable{"success_sent_message"}, Localizable{"success_sent_message_explanation"}, {close}, close,
                std::nullopt};
    case OutcomeKind::invalidRequest:
        return {Localizable{"error_invalid_request"}, Localizable{"error_invalid_request_explanation"},
                {contact, back, tryAgain}, tryAgain, 1};
    case OutcomeKind::alreadyRequested:
        // Someone who mistyped the address needs a way forward.
        return {Localizable{"already_requested"}, Localizable{"already_requested_explanation"}, {contact, close},
                close, std::nullopt};
    }
    Q_UNREACHABLE();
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

} // namespace

OutcomeScreen::OutcomeScreen(const StringTable &strings)
    : m_strings(strings)
{
}

QPushButton *OutcomeScreen::fill(OutcomeKind kind, const QString &detail, const QString &note) const
{
    const OutcomeLayout layout = outcomeLayout(kind);
    m_page.title->setText(layout.title.localized(m_strings));
    m_page.subtitle->setText(layout.subtitle.localized(m_strings));
    const std::pair<OutcomeButton, QPushButton *> buttons[] = {
        {OutcomeButton::contact, m_page.contact},
        {OutcomeButton::back, m_page.back},
        {OutcomeButton::tryAgain, m_page.tryAgain},
        {OutcomeButton::close, m_page.close},
    };
    QPushButton *primary = nullptr;
    for (const auto &[role, button] : buttons) {
        button->setHidden(!layout.buttons.contains(role));
        if (role == layout.primary)
            primary = button;
    }
    if (layout.backTag)
        Controls::setTag(*m_page.back, *layout.backTag);
    m_page.note->setText(note);
    m_page.note->setHidden(note.isEmpty());
    m_page.detail->setText(OutcomeDetail::shown(detail));
    m_page.detail->setHidden(detail.isEmpty());
    return primary;
}

QString OutcomeScreen::failureExplanation(FailureCause cause, const QString &serviceMessage) const
{
    const char *key = failureExplanationKey(cause);
    if (!key)
        return QString();
    if (cause == FailureCause::refused) {
        // The service's own words are the point; shortened like the detail.
        if (serviceMessage.trimmed().isEmpty())
            return localized("failure_refused_without_reason");
        return localized(key).arg(OutcomeDetail::shown(serviceMessage.trimmed()));
    }
    return localized(key);
}

QString OutcomeScreen::localized(const char *key) const
{
    return Localizable{QString::fromLatin1(key)}.localized(m_strings);
}
