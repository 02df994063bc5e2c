#include "app/MainWindow.h"

#include "app/AppDelegate.h"
#include "app/ChosenCopyView.h"
#include "app/OutcomeScreen.h"
#include "app/RequestContentsView.h"
#include "app/WindowAccessibility.h"
#include "localization/InterfaceLocalizer.h"
#include "localization/Localizable.h"
#include "platform/Artwork.h"
#include "platform/Locale.h"
#include "platform/StringTable.h"
#include "selection/DragDropView.h"
#include "ui_MainWindow.h"
#include "widgets/EditMenu.h"
#include "widgets/KeyRepeatGuard.h"
#include "widgets/WindowShape.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QKeySequence>
#include <QShortcut>

namespace {
constexpr char tagProperty[] = "tag";
}

MainWindow::MainWindow(const StringTable &strings, const QLocale &locale, QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::MainWindow>())
    , m_strings(strings)
    , m_locale(locale)
{
    QAccessible::installFactory(&WindowAccessibility::interfaceFor); // once per process; Qt ignores repeats

    // The keys of the interface file are applied as its controls are made.
    InterfaceLocalizer localizer(strings);
    QCoreApplication::instance()->installEventFilter(&localizer);
    m_ui->setupUi(this);
    QCoreApplication::instance()->removeEventFilter(&localizer);
    m_outcome = std::make_unique<OutcomeScreen>(strings, *m_ui);

    setWindowTitle(Localizable{QStringLiteral("window_title")}.localized(strings));
    m_ui->dropIcon->setPixmap(Artwork::pixmap(QStringLiteral("com.tarnvik.QuorvaneMigrator"), 64));
    // The busy state's controls keep their room while hidden, so that the
    // form does not jump when a request starts.
    for (QWidget *busyControl :
         {static_cast<QWidget *>(m_ui->requestIndicator), static_cast<QWidget *>(m_ui->requestStatus)}) {
        busyControl->setVisible(false);
        QSizePolicy policy = busyControl->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        busyControl->setSizePolicy(policy);
    }
    m_ui->requestCancelButton->setVisible(false);
    // The form's note appears only when there is something to say.
    m_ui->requestNote->setVisible(false);
    // Keyboard focus is shown from the start, not only after a first Tab.
    setAttribute(Qt::WA_KeyboardFocusChange);
    // A held Return presses or sends once, in this window and its dialogs.
    QCoreApplication::instance()->installEventFilter(new KeyRepeatGuard(this));
    // No page change leaves the keyboard on a control of another page.
    connect(m_ui->mainTabs, &QStackedWidget::currentChanged, this, &MainWindow::keepFocusOnShownPage);
    setUpMenus();
    setUpAccessibility();
    connect(m_ui->dragDropView, &DragDropView::searchingChanged, this, &MainWindow::showDropAreaSearching);
    setUpDropSearchFeedback();
    setUpShortcuts();
    m_ui->requestChosenCopy->setStrings(strings);
    setTabOrder(m_ui->chooseButton, m_ui->requestChosenCopy->changeButton());
    setTag(*m_ui->requestChosenCopy->changeButton(), Page::choice);
    m_shape = new WindowShape(*this, *m_ui->mainTabs, {m_ui->chooseTitle, m_ui->requestTitle, m_ui->messageTitle});

    // What an outcome offers besides the controller's actions.
    connect(m_ui->messageCloseButton, &QAbstractButton::clicked, this, &QWidget::close);
    connect(m_ui->messageCopyButton, &QAbstractButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(m_outcome->technicalLines()); });
    connect(m_ui->requestDetailsButton, &QAbstractButton::toggled, this, &MainWindow::toggleRequestContents);
}

MainWindow::~MainWindow() = default;

void MainWindow::connectActions(AppDelegate &delegate)
{
    m_delegate = &delegate;
    Ui::MainWindow &ui = *m_ui;
    // Each action hands the controller the control it came from.
    using Action = void (AppDelegate::*)(QObject * sender);
    const std::pair<QAbstractButton *, Action> buttonActions[] = {
        {ui.chooseButton, &AppDelegate::chooseLocation},
        {ui.requestSendButton, &AppDelegate::sendRequest},
        {ui.messageBackButton, &AppDelegate::comeBack},
        {ui.requestChosenCopy->changeButton(), &AppDelegate::comeBack},
        {ui.messageContactButton, &AppDelegate::contactUs},
        {ui.messageTryAgainButton, &AppDelegate::tryAgain},
        {ui.requestCancelButton, &AppDelegate::cancelSending},
    };
    for (const auto &[button, action] : buttonActions) {
        connect(button, &QAbstractButton::clicked, &delegate,
                [&delegate, button, action] { (delegate.*action)(button); });
    }
    connect(ui.actionContact, &QAction::triggered, &delegate,
            [&delegate, action = ui.actionContact] { delegate.contactUs(action); });
    connect(ui.requestEmailField, &QLineEdit::returnPressed, &delegate, [&delegate, field = ui.requestEmailField] {
        // Return sends, as the default button would; never while busy.
        if (field->isEnabled())
            delegate.sendRequest(field);
    });
    // The list of what a send carries follows the address as it is typed.
    connect(ui.requestEmailField, &QLineEdit::textChanged, &delegate, &AppDelegate::showRequestContents);
}

DragDropView &MainWindow::dropArea() const
{
    return *m_ui->dragDropView;
}

MainWindow::Page MainWindow::currentPage() const
{
    QWidget *shown = m_ui->mainTabs->currentWidget();
    return shown == m_ui->pageRequest ? Page::request : shown == m_ui->pageOutcome ? Page::outcome : Page::choice;
}

void MainWindow::showPage(Page page)
{
    m_ui->mainTabs->setCurrentWidget(pageWidget(page));
}

void MainWindow::focusPage(Page page)
{
    switch (page) {
    case Page::choice:
        m_ui->chooseButton->setFocus(Qt::OtherFocusReason);
        break;
    case Page::request:
        activateWindow();
        m_ui->requestEmailField->setFocus(Qt::OtherFocusReason);
        m_ui->requestEmailField->selectAll();
        break;
    case Page::outcome:
        break;
    }
}

QString MainWindow::address() const
{
    return m_ui->requestEmailField->text();
}

void MainWindow::setSending(bool sending)
{
    Ui::MainWindow &ui = *m_ui;
    // The keyboard moves before the control it was on hides or turns off,
    // so that it never wanders through the rest of the form.
    if (sending) {
        ui.requestIndicator->setVisible(true);
        ui.requestStatus->setVisible(true);
        ui.requestCancelButton->setVisible(true);
        // The keyboard stays on the form: on Cancel, which Return never
        // presses (it is no default button), so that a second Return
        // neither cancels nor sends again; Escape or a click cancels.
        if (currentPage() == Page::request)
            ui.requestCancelButton->setFocus(Qt::OtherFocusReason);
        ui.requestEmailField->setEnabled(false);
        ui.requestSendButton->setEnabled(false);
        return;
    }
    ui.requestEmailField->setEnabled(true);
    ui.requestSendButton->setEnabled(true);
    if (ui.requestCancelButton->hasFocus())
        focusPage(Page::request);
    ui.requestIndicator->setVisible(false);
    ui.requestStatus->setVisible(false);
    ui.requestCancelButton->setVisible(false);
}

bool MainWindow::isSending() const
{
    return !m_ui->requestIndicator->isHidden();
}

void MainWindow::showFormNote(const QString &note)
{
    m_ui->requestNote->setText(note);
    m_ui->requestNote->setHidden(note.isEmpty());
    // Read with the field the keyboard comes back to.
    const QString field = Localizable{"a11y_email_field_description"}.localized(m_strings);
    m_ui->requestEmailField->setAccessibleDescription(note.isEmpty() ? field : note + QLatin1Char(' ') + field);
}

void MainWindow::showChosenCopy(const QUrl &bundle)
{
    m_ui->requestChosenCopy->showCopy(bundle, Locale::languageCode(m_locale));
}

bool MainWindow::showsRequestContents() const
{
    return m_requestContents && m_requestContents->isVisible();
}

void MainWindow::showRequestContents(const std::optional<RequestFields> &fields)
{
    if (!m_requestContents)
        return;
    if (fields)
        m_requestContents->showFields(*fields, m_strings, m_locale);
    else
        m_requestContents->clear();
}

void MainWindow::showOutcome(OutcomeKind kind, const QString &detail, const QString &note)
{
    // The keyboard goes to the primary button before its page shows, so
    // that it never passes through another control on the way: a screen
    // reader reads the outcome once, with that button.
    m_outcome->show(kind, detail, note)->setFocus(Qt::OtherFocusReason);
    showPage(Page::outcome);
}

void MainWindow::showSendResult(const SendResult &result, const QString &address)
{
    m_outcome->show(result, address)->setFocus(Qt::OtherFocusReason);
    showPage(Page::outcome);
}

void MainWindow::setTag(QObject &control, Page page)
{
    control.setProperty(tagProperty, int(page));
}

MainWindow::Page MainWindow::tag(const QObject &control)
{
    return Page(control.property(tagProperty).toInt());
}

QWidget *MainWindow::pageWidget(Page page) const
{
    switch (page) {
    case Page::choice:
        return m_ui->pageChoose;
    case Page::request:
        return m_ui->pageRequest;
    case Page::outcome:
        return m_ui->pageOutcome;
    }
    Q_UNREACHABLE();
}

void MainWindow::toggleRequestContents(bool shown)
{
    // Made only when the user asks for it: most never do, and a list view
    // is the heaviest control of the window.
    Ui::MainWindow &ui = *m_ui;
    if (!m_requestContents) {
        m_requestContents = new RequestContentsView(ui.pageRequest);
        m_requestContents->setObjectName(QStringLiteral("requestDetails"));
        m_requestContents->setAccessibleName(Localizable{"a11y_request_details"}.localized(m_strings));
        ui.pageRequestLayout->insertWidget(ui.pageRequestLayout->indexOf(ui.requestDetailsButton) + 1,
                                           m_requestContents);
        setTabOrder(ui.requestDetailsButton, m_requestContents);
    }
    m_requestContents->setVisible(shown);
    if (m_delegate)
        m_delegate->showRequestContents();
    // Room for the list while it is shown, given back once hidden.
    m_shape->refit();
}

void MainWindow::setUpDropSearchFeedback()
{
    Ui::MainWindow &ui = *m_ui;
    // A long search can be stopped, with the button or with Escape.
    connect(ui.dropStopButton, &QAbstractButton::clicked, ui.dragDropView, &DragDropView::stopSearch);
    auto *stop =
        new QShortcut(QKeySequence(Qt::Key_Escape), ui.pageChoose, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(stop, &QShortcut::activated, ui.dragDropView, &DragDropView::stopSearch);
    // A drop in which nothing was found says so until the next one.
    connect(ui.dragDropView, &DragDropView::foundNothing, this, [this](const QList<QUrl> &dropped) {
        const QString where = dropped.isEmpty() ? QString() : QDir::toNativeSeparators(dropped.first().toLocalFile());
        m_ui->dropMessage->setText(Localizable{"drop_nothing_found"}.localized(m_strings).arg(where));
        m_ui->dropMessage->setVisible(true);
    });
    connect(ui.mainTabs, &QStackedWidget::currentChanged, ui.dropMessage, &QWidget::hide);
}

void MainWindow::setUpShortcuts()
{
    Ui::MainWindow &ui = *m_ui;
    // Escape cancels a send in progress.
    auto *cancel =
        new QShortcut(QKeySequence(Qt::Key_Escape), ui.pageRequest, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(cancel, &QShortcut::activated, ui.requestCancelButton, [button = ui.requestCancelButton] {
        if (button->isVisible())
            button->click();
    });
    // Escape goes back from the outcomes that have a way back.
    auto *escape =
        new QShortcut(QKeySequence(Qt::Key_Escape), ui.pageOutcome, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, ui.messageBackButton, [back = ui.messageBackButton] {
        if (back->isVisible())
            back->click();
    });
}

void MainWindow::keepFocusOnShownPage()
{
    QWidget *page = m_ui->mainTabs->currentWidget();
    QWidget *focus = focusWidget();
    if (focus && focus->isVisible() && (page->isAncestorOf(focus) || !m_ui->mainTabs->isAncestorOf(focus)))
        return;
    // The page's first control that takes the keyboard; the controller may
    // then pick another.
    for (QWidget *next = page->nextInFocusChain(); next && next != page; next = next->nextInFocusChain()) {
        if (page->isAncestorOf(next) && next->isVisible() && next->isEnabled()
            && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void MainWindow::setUpMenus()
{
    Ui::MainWindow &ui = *m_ui;
    ui.actionQuit->setShortcuts(QKeySequence::Quit);
    ui.actionQuit->setMenuRole(QAction::QuitRole);
    ui.actionAbout->setMenuRole(QAction::AboutRole);
    connect(ui.actionQuit, &QAction::triggered, this, &QWidget::close);
    connect(ui.actionAbout, &QAction::triggered, this, &MainWindow::aboutRequested);

    const std::pair<QAction *, QKeySequence::StandardKey> shortcuts[] = {
        {ui.actionUndo, QKeySequence::Undo},   {ui.actionRedo, QKeySequence::Redo},
        {ui.actionCut, QKeySequence::Cut},     {ui.actionCopy, QKeySequence::Copy},
        {ui.actionPaste, QKeySequence::Paste}, {ui.actionSelectAll, QKeySequence::SelectAll},
    };
    for (const auto &[action, key] : shortcuts) {
        action->setShortcuts(key);
        // The focused control handles these keys itself; the menu shows
        // them and acts on that control when chosen.
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    new EditMenu(*this, *ui.menuEdit,
                 {ui.actionUndo, ui.actionRedo, ui.actionCut, ui.actionCopy, ui.actionPaste, ui.actionSelectAll});
}

void MainWindow::setUpAccessibility()
{
    Ui::MainWindow &ui = *m_ui;
    ui.dragDropView->setAccessibleName(Localizable{"a11y_drop_area"}.localized(m_strings));
    showDropAreaSearching(false);
    ui.chooseButton->setAccessibleDescription(Localizable{"a11y_choose_button_description"}.localized(m_strings));
    ui.requestEmailField->setAccessibleName(Localizable{"a11y_email_field"}.localized(m_strings));
    ui.requestEmailField->setAccessibleDescription(Localizable{"a11y_email_field_description"}.localized(m_strings));
    ui.requestSendButton->setAccessibleDescription(Localizable{"a11y_send_button_description"}.localized(m_strings));
    ui.requestIndicator->setAccessibleName(Localizable{"a11y_busy_indicator"}.localized(m_strings));
    ui.messageErrorField->setAccessibleDescription(Localizable{"a11y_outcome_detail"}.localized(m_strings));
    // The field's clear button is announced by its action's text.
    if (auto *clear = ui.requestEmailField->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"))) {
        clear->setText(Localizable{"a11y_clear_email"}.localized(m_strings));
        clear->setToolTip(clear->text());
    }
    // Cancel shows, and takes the focus, only while a request is on its
    // way: arriving on it says so.
    ui.requestCancelButton->setAccessibleDescription(Localizable{"a11y_busy_indicator"}.localized(m_strings));
    ui.messageSupportField->setAccessibleDescription(Localizable{"a11y_outcome_support"}.localized(m_strings));
}

void MainWindow::showDropAreaSearching(bool searching)
{
    Ui::MainWindow &ui = *m_ui;
    // While a drop is searched, the hint and the greyed icon say the area is
    // busy, and screen readers hear the same. Otherwise they announce the
    // area together with its alternative for people who cannot drag: the
    // Choose button.
    const Localizable hint = searching ? Localizable{"drop_searching"} : Localizable{"drop_hint"};
    const QString description = searching ? Localizable{"a11y_drop_area_searching"}.localized(m_strings)
                                          : Localizable{"a11y_drop_area_description"}.localized(m_strings).arg(
                                              QString(ui.chooseButton->text()).remove(QLatin1Char('&')));
    ui.dropHint->setText(hint.localized(m_strings));
    ui.dropIcon->setEnabled(!searching);
    ui.dropStopButton->setVisible(searching);
    if (searching)
        ui.dropMessage->hide();
    ui.dragDropView->setAccessibleDescription(description);
}
