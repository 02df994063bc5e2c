#include "app/MainWindow.h"

#include "app/ChosenCopyView.h"
#include "app/RequestContentsView.h"
#include "app/WindowAccessibility.h"
#include "localization/InterfaceLocalizer.h"
#include "localization/Localizable.h"
#include "platform/Artwork.h"
#include "platform/Controls.h"
#include "platform/StringTable.h"
#include "selection/DragDropView.h"
#include "ui_MainWindow.h"
#include "widgets/EditMenu.h"
#include "widgets/KeyRepeatGuard.h"
#include "widgets/WindowShape.h"

#include <QAccessible>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QKeySequence>
#include <QMessageBox>
#include <QShortcut>

MainWindow::MainWindow(const StringTable &strings, QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::MainWindow>())
    , m_strings(strings)
{
    QAccessible::installFactory(&WindowAccessibility::interfaceFor); // once per process; Qt ignores repeats

    // The keys of the interface file are applied as its controls are made.
    InterfaceLocalizer localizer(strings);
    QCoreApplication::instance()->installEventFilter(&localizer);
    m_ui->setupUi(this);
    QCoreApplication::instance()->removeEventFilter(&localizer);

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
    m_ui->requestChosenCopy->setStrings(strings);
    setTabOrder(m_ui->chooseButton, m_ui->requestChosenCopy->changeButton());
    m_shape = new WindowShape(*this, *m_ui->mainTabs, {m_ui->chooseTitle, m_ui->requestTitle, m_ui->messageTitle});
}

MainWindow::~MainWindow() = default;

AppDelegate::Outlets MainWindow::outlets()
{
    return AppDelegate::Outlets{
        .window = this,
        .dragDropView = m_ui->dragDropView,
        .mainTabs = m_ui->mainTabs,
        .requestSendButton = m_ui->requestSendButton,
        .requestEmailField = m_ui->requestEmailField,
        .requestIndicator = m_ui->requestIndicator,
        .messageTitle = m_ui->messageTitle,
        .messageSubtitle = m_ui->messageSubtitle,
        .messageErrorField = m_ui->messageErrorField,
        .messageContactButton = m_ui->messageContactButton,
        .messageBackButton = m_ui->messageBackButton,
        .messageNote = m_ui->messageNote,
        .messageTryAgainButton = m_ui->messageTryAgainButton,
        .messageCloseButton = m_ui->messageCloseButton,
        .requestStatus = m_ui->requestStatus,
        .requestCancelButton = m_ui->requestCancelButton,
        .chooseButton = m_ui->chooseButton,
        .requestNote = m_ui->requestNote,
        .messageSupportField = m_ui->messageSupportField,
        .messageCopyButton = m_ui->messageCopyButton,
        .requestDetails = nullptr, // made when first shown
    };
}

void MainWindow::connectActions(AppDelegate &delegate)
{
    connectChosenCopy(delegate);
    Ui::MainWindow &ui = *m_ui;
    // Each action hands the controller the control it came from.
    using Action = void (AppDelegate::*)(QObject * sender);
    const std::pair<QAbstractButton *, Action> buttonActions[] = {
        {ui.chooseButton, &AppDelegate::chooseLocation},       {ui.requestSendButton, &AppDelegate::sendRequest},
        {ui.messageBackButton, &AppDelegate::comeBack},        {ui.messageContactButton, &AppDelegate::contactUs},
        {ui.messageTryAgainButton, &AppDelegate::tryAgain},    {ui.messageCloseButton, &AppDelegate::closeWindow},
        {ui.requestCancelButton, &AppDelegate::cancelSending}, {ui.messageCopyButton, &AppDelegate::copyDetails},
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
    connect(ui.requestDetailsButton, &QAbstractButton::toggled, &delegate, [this, &delegate](bool shown) {
        if (!delegate.outlets().requestDetails)
            delegate.setRequestDetailsView(makeRequestDetailsView());
        delegate.outlets().requestDetails->setVisible(shown);
        delegate.showRequestContents();
        // Room for the list while it is shown, given back once hidden.
        m_shape->refit();
    });
    connect(ui.requestEmailField, &QLineEdit::textChanged, &delegate, &AppDelegate::showRequestContents);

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

void MainWindow::connectChosenCopy(AppDelegate &delegate)
{
    Ui::MainWindow &ui = *m_ui;
    // The form names the copy it is about, read again whenever the form
    // comes up: the bundle may have changed meanwhile.
    connect(ui.mainTabs, &QStackedWidget::currentChanged, this, [this, &delegate](int index) {
        if (m_ui->mainTabs->widget(index) == m_ui->pageRequest && delegate.appLocation())
            m_ui->requestChosenCopy->showCopy(*delegate.appLocation());
    });
    // Another copy is chosen on the choice page, by its usual rules.
    QPushButton *change = ui.requestChosenCopy->changeButton();
    Controls::setTag(*change, 0);
    connect(change, &QAbstractButton::clicked, &delegate, [this, &delegate, change] {
        delegate.comeBack(change);
        m_ui->chooseButton->setFocus(Qt::OtherFocusReason);
    });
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

RequestContentsView *MainWindow::makeRequestDetailsView()
{
    // Made only when the user asks for it: most never do, and a list view
    // is the heaviest control of the window.
    Ui::MainWindow &ui = *m_ui;
    auto *view = new RequestContentsView(ui.pageRequest);
    view->setObjectName(QStringLiteral("requestDetails"));
    view->setAccessibleName(Localizable{"a11y_request_details"}.localized(m_strings));
    ui.pageRequestLayout->insertWidget(ui.pageRequestLayout->indexOf(ui.requestDetailsButton) + 1, view);
    setTabOrder(ui.requestDetailsButton, view);
    return view;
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
    // The program has one window: closing it (Ctrl+W) ends the program as
    // quitting (Ctrl+Q) does.
    ui.actionClose->setShortcuts(QKeySequence::Close);
    ui.actionQuit->setShortcuts(QKeySequence::Quit);
    ui.actionQuit->setMenuRole(QAction::QuitRole);
    ui.actionAbout->setMenuRole(QAction::AboutRole);
    ui.actionAboutQt->setMenuRole(QAction::AboutQtRole);
    connect(ui.actionClose, &QAction::triggered, this, &QWidget::close);
    connect(ui.actionQuit, &QAction::triggered, this, &QWidget::close);
    connect(ui.actionAbout, &QAction::triggered, this, &MainWindow::aboutRequested);
    // Qt's own box: its version, its licences, where it comes from.
    connect(ui.actionAboutQt, &QAction::triggered, this, [this] { QMessageBox::aboutQt(this); });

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
