#include "app/MainWindow.h"

#include "app/AppDelegate.h"
#include "app/ChoicePage.h"
#include "app/OutcomePage.h"
#include "app/RequestPage.h"
#include "app/WindowAccessibility.h"
#include "localization/InterfaceLocalizer.h"
#include "localization/Localizable.h"
#include "platform/StringTable.h"
#include "ui_MainWindow.h"
#include "widgets/EditMenu.h"
#include "widgets/KeyRepeatGuard.h"
#include "widgets/WindowShape.h"

#include <QAccessible>
#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>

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
    m_shape = new WindowShape(*this, *m_ui->mainTabs);
    m_choicePage = new ChoicePage(strings, m_ui->mainTabs);
    m_shape->addPage(*m_choicePage, m_choicePage->heading());
    // Keyboard focus is shown from the start, not only after a first Tab.
    setAttribute(Qt::WA_KeyboardFocusChange);
    // A held Return presses or sends once, in this window and its dialogs,
    // and a Return meant for one page never acts on the next.
    auto *keys = new KeyRepeatGuard(this);
    connect(m_ui->mainTabs, &QStackedWidget::currentChanged, keys, &KeyRepeatGuard::settle);
    // No page change leaves the keyboard on a control of another page.
    connect(m_ui->mainTabs, &QStackedWidget::currentChanged, this, &MainWindow::keepFocusOnShownPage);
    setUpMenus();
    connect(m_ui->mainTabs, &QStackedWidget::currentChanged, m_choicePage, &ChoicePage::clearDropMessage);
}

MainWindow::~MainWindow() = default;

void MainWindow::connectActions(AppDelegate &delegate)
{
    m_delegate = &delegate;
    // Each action hands the controller the control it came from.
    m_choicePage->connectActions(delegate);
    connect(m_ui->actionContact, &QAction::triggered, &delegate,
            [&delegate, action = m_ui->actionContact] { delegate.contactUs(action); });
    if (m_requestPage)
        m_requestPage->connectActions(delegate);
    if (m_outcomePage)
        m_outcomePage->connectActions(delegate);
}

DragDropView &MainWindow::dropArea() const
{
    return m_choicePage->dropArea();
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
        m_choicePage->focusChoose();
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
    m_choicePage->setSending(sending);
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
        return m_choicePage;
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
        m_shape->addPage(*m_requestPage, m_requestPage->heading());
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
        m_shape->addPage(*m_outcomePage, m_outcomePage->heading());
        if (m_delegate)
            m_outcomePage->connectActions(*m_delegate);
    }
    return *m_outcomePage;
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
