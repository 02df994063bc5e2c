#include "app/MainWindow.h"

#include "app/AppDelegate.h"
#include "app/OutcomePage.h"
#include "app/RequestPage.h"
#include "app/WindowAccessibility.h"
#include "localization/InterfaceLocalizer.h"
#include "localization/Localizable.h"
#include "platform/Artwork.h"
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
#include <QPushButton>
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

    InterfaceLocalizer::load(strings, [this] { m_ui->setupUi(this); });

    setWindowTitle(Localizable{QStringLiteral("window_title")}.localized(strings));
    m_ui->dropIcon->setPixmap(Artwork::pixmap(QStringLiteral("com.tarnvik.QuorvaneMigrator"), 64));
    // Keyboard focus is shown from the start, not only after a first Tab.
    setAttribute(Qt::WA_KeyboardFocusChange);
    // A held Return presses or sends once, in this window and its dialogs,
    // and a Return meant for one page never acts on the next.
    auto *keys = new KeyRepeatGuard(this);
    connect(m_ui->mainTabs, &QStackedWidget::currentChanged, keys, &KeyRepeatGuard::settle);
    // No page change leaves the keyboard on a control of another page.
    connect(m_ui->mainTabs, &QStackedWidget::currentChanged, this, &MainWindow::keepFocusOnShownPage);
    setUpMenus();
    setUpAccessibility();
    connect(m_ui->dragDropView, &DragDropView::searchingChanged, this, &MainWindow::showDropAreaSearching);
    setUpDropSearchFeedback();
    m_shape = new WindowShape(*this, *m_ui->mainTabs, {m_ui->chooseTitle});
}

MainWindow::~MainWindow() = default;

void MainWindow::connectActions(AppDelegate &delegate)
{
    m_delegate = &delegate;
    // Each action hands the controller the control it came from.
    connect(m_ui->chooseButton, &QAbstractButton::clicked, &delegate,
            [&delegate, button = m_ui->chooseButton] { delegate.chooseLocation(button); });
    connect(m_ui->actionContact, &QAction::triggered, &delegate,
            [&delegate, action = m_ui->actionContact] { delegate.contactUs(action); });
    if (m_requestPage)
        m_requestPage->connectActions(delegate);
    if (m_outcomePage)
        m_outcomePage->connectActions(delegate);
}

DragDropView &MainWindow::dropArea() const
{
    return *m_ui->dragDropView;
}

MainWindow::Page MainWindow::currentPage() const
{
    const QWidget *shown = m_ui->mainTabs->currentWidget();
    if (shown && shown == m_requestPage)
        return Page::request;
    if (shown && shown == m_outcomePage)
        return Page::outcome;
    return Page::choice;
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
        requestPage().focusAddress();
        break;
    case Page::outcome:
        break;
    }
}

QString MainWindow::address() const
{
    return m_requestPage ? m_requestPage->address() : QString();
}

void MainWindow::setSending(bool sending)
{
    // One request at a time: while one is on its way, no other copy can be
    // chosen, whichever way the choice page is reached.
    m_ui->chooseButton->setEnabled(!sending);
    m_ui->dragDropView->setAcceptDrops(!sending);
    // A form not made yet is idle already.
    if (sending || m_requestPage)
        requestPage().setSending(sending);
}

bool MainWindow::isSending() const
{
    return m_requestPage && m_requestPage->isSending();
}

void MainWindow::showFormNote(const QString &note)
{
    if (!note.isEmpty() || m_requestPage)
        requestPage().showNote(note);
}

void MainWindow::showChosenCopy(const QUrl &bundle)
{
    requestPage().showCopy(bundle);
}

bool MainWindow::showsRequestContents() const
{
    return m_requestPage && m_requestPage->showsContents();
}

void MainWindow::showRequestContents(const std::optional<RequestFields> &fields)
{
    if (m_requestPage)
        m_requestPage->showContents(fields);
}

void MainWindow::showOutcome(OutcomeKind kind, const QString &detail, const QString &note)
{
    // The keyboard goes to the primary button before its page shows, so
    // that it never passes through another control on the way: a screen
    // reader reads the outcome once, with that button.
    outcomePage().show(kind, detail, note)->setFocus(Qt::OtherFocusReason);
    showPage(Page::outcome);
}

void MainWindow::showSendResult(const SendResult &result, const QString &address)
{
    outcomePage().show(result, address)->setFocus(Qt::OtherFocusReason);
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

QWidget *MainWindow::pageWidget(Page page)
{
    switch (page) {
    case Page::choice:
        return m_ui->pageChoose;
    case Page::request:
        return &requestPage();
    case Page::outcome:
        return &outcomePage();
    }
    Q_UNREACHABLE();
}

RequestPage &MainWindow::requestPage()
{
    if (!m_requestPage) {
        m_requestPage = new RequestPage(m_strings, m_locale, m_ui->mainTabs);
        addPage(*m_requestPage, m_requestPage->heading());
        // Room for the list of a request's contents while it is shown,
        // given back once hidden.
        connect(m_requestPage, &RequestPage::contentsToggled, m_shape, &WindowShape::refit);
        if (m_delegate)
            m_requestPage->connectActions(*m_delegate);
    }
    return *m_requestPage;
}

OutcomePage &MainWindow::outcomePage()
{
    if (!m_outcomePage) {
        m_outcomePage = new OutcomePage(m_strings, m_ui->mainTabs);
        addPage(*m_outcomePage, m_outcomePage->heading());
        if (m_delegate)
            m_outcomePage->connectActions(*m_delegate);
    }
    return *m_outcomePage;
}

void MainWindow::addPage(QWidget &page, QLabel &heading)
{
    m_ui->mainTabs->addWidget(&page);
    m_shape->pageAdded(heading);
}

void MainWindow::setUpDropSearchFeedback()
{
    Ui::MainWindow &ui = *m_ui;
    ui.dropStopButton->setAccessibleDescription(Localizable{"drop_searching"}.localized(m_strings));
    // A long search can be stopped, with the button or with Escape; a
    // screen reader hears that it was.
    const auto stop = [this] {
        if (!m_ui->dragDropView->isSearching())
            return;
        showDropMessage(QString(), Localizable{"a11y_drop_search_stopped"}.localized(m_strings));
        m_ui->dragDropView->stopSearch();
    };
    connect(ui.dropStopButton, &QAbstractButton::clicked, this, stop);
    auto *escape =
        new QShortcut(QKeySequence(Qt::Key_Escape), ui.pageChoose, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, stop);
    // A drop in which nothing was found says so until the next one.
    connect(ui.dragDropView, &DragDropView::foundNothing, this, [this](const QList<QUrl> &dropped) {
        const QString where = dropped.isEmpty() ? QString() : QDir::toNativeSeparators(dropped.first().toLocalFile());
        const QString message = Localizable{"drop_nothing_found"}.localized(m_strings).arg(where);
        showDropMessage(message, message);
    });
    connect(ui.mainTabs, &QStackedWidget::currentChanged, this, [this] { showDropMessage(QString(), QString()); });
}

void MainWindow::showDropMessage(const QString &shown, const QString &heard)
{
    // Heard with Choose, where the keyboard goes when a search ends.
    m_ui->dropMessage->setText(shown);
    m_ui->dropMessage->setVisible(!shown.isEmpty());
    const QString choose = Localizable{"a11y_choose_button_description"}.localized(m_strings);
    m_ui->chooseButton->setAccessibleDescription(heard.isEmpty() ? choose : heard + QLatin1Char(' ') + choose);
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
    showDropMessage(QString(), QString());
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
    ui.dragDropView->setAccessibleDescription(description);
    // The keyboard follows what can be done, and says why as it arrives:
    // Stop while the search runs, then Choose again. It moves before Stop
    // hides, so that it never passes through another control.
    if (searching) {
        showDropMessage(QString(), QString());
        ui.dropStopButton->setVisible(true);
        const QWidget *focus = focusWidget();
        if (!focus || ui.pageChoose->isAncestorOf(focus))
            ui.dropStopButton->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (ui.dropStopButton->hasFocus())
        ui.chooseButton->setFocus(Qt::OtherFocusReason);
    ui.dropStopButton->setVisible(false);
}
