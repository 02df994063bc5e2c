#include "app/OutcomePage.h"

#include "app/AppDelegate.h"
#include "app/MainWindow.h"
#include "app/OutcomeDetail.h"
#include "localization/InterfaceLocalizer.h"
#include "localization/Localizable.h"
#include "request/SendResult.h"
#include "ui_OutcomePage.h"
#include "widgets/CopiedConfirmation.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QShortcut>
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
    case FailureCause::unreachable:
        // The note says what to do: said once, with nothing after it.
        return {Localizable{"error_invalid_request"}, std::nullopt, {contact, back, tryAgain}, tryAgain, Page::request};
    case FailureCause::none:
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

// One outcome as the page shows it. For a failed request, the cause picks
// the words and the buttons; the support line says what happened in
// stable, untranslated words.
struct OutcomePage::Outcome
{
    OutcomeKind kind;
    QString detail;
    QString note;
    FailureCause cause = FailureCause::none;
    QString supportLine = {};
    bool detailIsReason = false; // the service's own words: heard with the rest
};

OutcomePage::OutcomePage(const StringTable &strings, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::OutcomePage>())
    , m_strings(strings)
{
    InterfaceLocalizer::load(strings, [this] { m_ui->setupUi(this); });
    m_ui->messageErrorField->setAccessibleDescription(localized("a11y_outcome_detail"));
    m_ui->messageSupportField->setAccessibleDescription(localized("a11y_outcome_support"));
    m_ui->messageCopyButton->setAccessibleDescription(localized("a11y_copy_details_description"));
    m_ui->messageContactButton->setAccessibleDescription(localized("a11y_contact_button_description"));
    m_ui->messageBackButton->setAccessibleDescription(localized("a11y_back_button_description"));

    connect(m_ui->messageCloseButton, &QAbstractButton::clicked, this, [this] { window()->close(); });
    connect(m_ui->messageCopyButton, &QAbstractButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(technicalLines()); });
    CopiedConfirmation::attach(*m_ui->messageCopyButton, localized("contact_dialog_copied"));
    // Escape goes back from the outcomes that have a way back.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, m_ui->messageBackButton, [back = m_ui->messageBackButton] {
        if (back->isVisible())
            back->click();
    });
}

OutcomePage::~OutcomePage() = default;

void OutcomePage::connectActions(AppDelegate &delegate)
{
    // Each action hands the controller the control it came from.
    using Action = void (AppDelegate::*)(QObject * sender);
    const std::pair<QAbstractButton *, Action> buttonActions[] = {
        {m_ui->messageBackButton, &AppDelegate::comeBack},
        {m_ui->messageContactButton, &AppDelegate::contactUs},
        {m_ui->messageTryAgainButton, &AppDelegate::tryAgain},
    };
    for (const auto &[button, action] : buttonActions) {
        connect(button, &QAbstractButton::clicked, &delegate,
                [&delegate, button, action] { (delegate.*action)(button); });
    }
}

QPushButton *OutcomePage::show(OutcomeKind kind, const QString &detail, const QString &note)
{
    return fill({kind, detail, note});
}

QPushButton *OutcomePage::show(const SendResult &result, const QString &address)
{
    // Accepted, but a later start may offer the form again: say so.
    if (result.accepted) {
        return fill({OutcomeKind::requestSent, result.remembered ? QString() : localized("success_not_remembered"),
                     localized("success_sent_to").arg(address)});
    }
    // The service's own words are on the detail line, once.
    const bool reasonGiven = result.cause == FailureCause::refused && !result.serviceMessage.trimmed().isEmpty();
    const char *explanation = failureExplanationKey(result.cause);
    if (result.cause == FailureCause::refused && !reasonGiven)
        explanation = QT_TRID_NOOP("failure_refused_without_reason");
    return fill({OutcomeKind::invalidRequest, result.detail, explanation ? localized(explanation) : QString(),
                 result.cause, result.supportLine, reasonGiven});
}

QPushButton *OutcomePage::fill(const Outcome &outcome)
{
    const OutcomeLayout layout =
        outcome.kind == OutcomeKind::invalidRequest ? failureLayout(outcome.cause) : outcomeLayout(outcome.kind);
    const QString title = layout.title.localized(m_strings);
    m_ui->messageTitle->setText(title);
    m_ui->messageSubtitle->setText(layout.subtitle ? layout.subtitle->localized(m_strings) : QString());
    m_ui->messageSubtitle->setHidden(!layout.subtitle);
    showText(*m_ui->messageNote, outcome.note);
    showText(*m_ui->messageErrorField, OutcomeDetail::shown(outcome.detail));
    showText(*m_ui->messageSupportField, outcome.supportLine);
    m_ui->messageCopyButton->setHidden(outcome.detail.isEmpty() && outcome.supportLine.isEmpty());
    if (layout.back)
        MainWindow::setTag(*m_ui->messageBackButton, *layout.back);

    // What happened, read once: as the primary button's description. The
    // other buttons say what they do. The title ends as a sentence, so that
    // it is read as one.
    QStringList words{title + QLatin1Char('.')};
    for (const QLabel *label : {m_ui->messageNote, m_ui->messageSubtitle}) {
        if (!label->isHidden())
            words.append(label->text());
    }
    // A refusal's reason is what the note points to: it follows it.
    if (outcome.detailIsReason && !m_ui->messageErrorField->isHidden())
        words.append(m_ui->messageErrorField->text());
    const std::tuple<OutcomeButton, QPushButton *, QString> buttons[] = {
        {OutcomeButton::contact, m_ui->messageContactButton, localized("a11y_contact_button_description")},
        {OutcomeButton::back, m_ui->messageBackButton, localized("a11y_back_button_description")},
        {OutcomeButton::tryAgain, m_ui->messageTryAgainButton, QString()},
        {OutcomeButton::close, m_ui->messageCloseButton, QString()},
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

QLabel &OutcomePage::heading() const
{
    return *m_ui->messageTitle;
}

QString OutcomePage::technicalLines() const
{
    QStringList lines;
    for (const QLabel *label : {m_ui->messageErrorField, m_ui->messageSupportField}) {
        if (!label->isHidden())
            lines.append(label->text());
    }
    return lines.join(QLatin1Char('\n'));
}

QString OutcomePage::localized(const char *key) const
{
    return Localizable{QString::fromLatin1(key)}.localized(m_strings);
}
