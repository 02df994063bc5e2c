#include "app/RequestPage.h"

#include "app/AppDelegate.h"
#include "app/ChosenCopyView.h"
#include "app/MainWindow.h"
#include "app/RequestContentsView.h"
#include "localization/InterfaceLocalizer.h"
#include "localization/Localizable.h"
#include "platform/Locale.h"
#include "ui_RequestPage.h"

#include <QAction>
#include <QKeySequence>
#include <QShortcut>
#include <QStringList>

RequestPage::RequestPage(const StringTable &strings, const QLocale &locale, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::RequestPage>())
    , m_strings(strings)
    , m_locale(locale)
{
    InterfaceLocalizer::load(strings, [this] { m_ui->setupUi(this); });
    Ui::RequestPage &ui = *m_ui;
    // The busy state's controls keep their room while hidden, so that the
    // form does not jump when a request starts.
    for (QWidget *busyControl :
         {static_cast<QWidget *>(ui.requestIndicator), static_cast<QWidget *>(ui.requestStatus)}) {
        busyControl->setVisible(false);
        QSizePolicy policy = busyControl->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        busyControl->setSizePolicy(policy);
    }
    ui.requestCancelButton->setVisible(false);
    // The note appears only when there is something to say.
    ui.requestNote->setVisible(false);
    ui.requestChosenCopy->setStrings(strings);
    MainWindow::setTag(*ui.requestChosenCopy->changeButton(), MainWindow::Page::choice);

    ui.requestEmailField->setAccessibleName(Localizable{"a11y_email_field"}.localized(strings));
    ui.requestEmailField->setAccessibleDescription(Localizable{"a11y_email_field_description"}.localized(strings));
    ui.requestSendButton->setAccessibleDescription(Localizable{"a11y_send_button_description"}.localized(strings));
    ui.requestIndicator->setAccessibleName(Localizable{"a11y_busy_indicator"}.localized(strings));
    // The field's clear button is announced by its action's text.
    if (auto *clear = ui.requestEmailField->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"))) {
        clear->setText(Localizable{"a11y_clear_email"}.localized(strings));
        clear->setToolTip(clear->text());
    }
    // Cancel shows, and takes the focus, only while a request is on its
    // way: arriving on it says so.
    ui.requestCancelButton->setAccessibleDescription(Localizable{"a11y_busy_indicator"}.localized(strings));

    // Escape cancels a send in progress.
    auto *cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(cancel, &QShortcut::activated, ui.requestCancelButton, [button = ui.requestCancelButton] {
        if (button->isVisible())
            button->click();
    });
    ui.requestDetailsButton->setAnnouncements(Localizable{"a11y_details_shown"}.localized(strings),
                                              Localizable{"a11y_details_hidden"}.localized(strings));
    connect(ui.requestDetailsButton, &QAbstractButton::toggled, this, &RequestPage::toggleContents);
}

RequestPage::~RequestPage() = default;

void RequestPage::connectActions(AppDelegate &delegate)
{
    Ui::RequestPage &ui = *m_ui;
    // Each action hands the controller the control it came from.
    using Action = void (AppDelegate::*)(QObject * sender);
    const std::pair<QAbstractButton *, Action> buttonActions[] = {
        {ui.requestSendButton, &AppDelegate::sendRequest},
        {ui.requestCancelButton, &AppDelegate::cancelSending},
        {ui.requestChosenCopy->changeButton(), &AppDelegate::comeBack},
    };
    for (const auto &[button, action] : buttonActions) {
        connect(button, &QAbstractButton::clicked, &delegate,
                [&delegate, button, action] { (delegate.*action)(button); });
    }
    connect(ui.requestEmailField, &QLineEdit::returnPressed, &delegate, [&delegate, field = ui.requestEmailField] {
        // Return sends, as the default button would; never while busy.
        if (field->isEnabled())
            delegate.sendRequest(field);
    });
    // The list of what a send carries follows the address as it is typed.
    connect(ui.requestEmailField, &QLineEdit::textChanged, &delegate, &AppDelegate::showRequestContents);
    connect(this, &RequestPage::contentsToggled, &delegate, &AppDelegate::showRequestContents);
}

QString RequestPage::address() const
{
    return m_ui->requestEmailField->text();
}

void RequestPage::focusAddress()
{
    m_ui->requestEmailField->setFocus(Qt::OtherFocusReason);
    m_ui->requestEmailField->selectAll();
}

void RequestPage::setSending(bool sending)
{
    Ui::RequestPage &ui = *m_ui;
    // The keyboard moves before the control it was on hides or turns off,
    // so that it never wanders through the rest of the form. Nothing that
    // could start or change a request works meanwhile: the address, Send,
    // and Change, which leads to another choice of the copy.
    if (sending) {
        ui.requestIndicator->setVisible(true);
        ui.requestStatus->setVisible(true);
        ui.requestCancelButton->setVisible(true);
        // The keyboard stays on the form: on Cancel, which Return never
        // presses (it is no default button), so that a second Return
        // neither cancels nor sends again; Escape or a click cancels.
        if (isVisibleTo(window()))
            ui.requestCancelButton->setFocus(Qt::OtherFocusReason);
        ui.requestEmailField->setEnabled(false);
        ui.requestSendButton->setEnabled(false);
        ui.requestChosenCopy->changeButton()->setEnabled(false);
        return;
    }
    ui.requestEmailField->setEnabled(true);
    ui.requestSendButton->setEnabled(true);
    ui.requestChosenCopy->changeButton()->setEnabled(true);
    if (ui.requestCancelButton->hasFocus()) {
        window()->activateWindow();
        focusAddress();
    }
    ui.requestIndicator->setVisible(false);
    ui.requestStatus->setVisible(false);
    ui.requestCancelButton->setVisible(false);
}

bool RequestPage::isSending() const
{
    return !m_ui->requestIndicator->isHidden();
}

void RequestPage::showNote(const QString &note)
{
    m_ui->requestNote->setText(note);
    m_ui->requestNote->setHidden(note.isEmpty());
    describeAddressField();
}

void RequestPage::showCopy(const QUrl &bundle)
{
    ChosenCopyView &copy = *m_ui->requestChosenCopy;
    copy.showCopy(bundle, Locale::languageCode(m_locale));
    // What is sent, as it is: a copy without a receipt sends none.
    const char *summary = copy.warnsOfMissingReceipt() ? QT_TRID_NOOP("request_contents_summary_no_receipt")
                                                       : QT_TRID_NOOP("request_contents_summary");
    m_ui->requestContentsSummary->setText(Localizable{summary}.localized(m_strings));
    describeAddressField();
}

void RequestPage::describeAddressField()
{
    // What the form says beyond its fixed texts is read with the field the
    // keyboard comes to: the last send's note, and the warning of a copy
    // without a receipt.
    QStringList words;
    if (!m_ui->requestNote->isHidden())
        words.append(m_ui->requestNote->text());
    if (m_ui->requestChosenCopy->warnsOfMissingReceipt())
        words.append(Localizable{"request_no_receipt"}.localized(m_strings));
    words.append(Localizable{"a11y_email_field_description"}.localized(m_strings));
    m_ui->requestEmailField->setAccessibleDescription(words.join(QLatin1Char(' ')));
}

bool RequestPage::showsContents() const
{
    return m_contents && m_contents->isVisible();
}

void RequestPage::showContents(const std::optional<RequestFields> &fields)
{
    if (!m_contents)
        return;
    if (fields)
        m_contents->showFields(*fields, m_strings, m_locale);
    else
        m_contents->clear();
}

QLabel &RequestPage::heading() const
{
    return *m_ui->requestTitle;
}

void RequestPage::toggleContents(bool shown)
{
    // Made only when the user asks for it: most never do, and a list view
    // is the heaviest control of the window.
    Ui::RequestPage &ui = *m_ui;
    if (!m_contents) {
        m_contents = new RequestContentsView(this);
        m_contents->setObjectName(QStringLiteral("requestDetails"));
        m_contents->setAccessibleName(Localizable{"a11y_request_details"}.localized(m_strings));
        ui.pageRequestLayout->insertWidget(ui.pageRequestLayout->indexOf(ui.requestDetailsButton) + 1, m_contents);
        setTabOrder(ui.requestDetailsButton, m_contents);
    }
    m_contents->setVisible(shown);
    emit contentsToggled();
}
