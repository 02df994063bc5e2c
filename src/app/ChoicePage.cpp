#include "app/ChoicePage.h"

#include "app/AppDelegate.h"
#include "localization/InterfaceLocalizer.h"
#include "localization/Localizable.h"
#include "platform/Artwork.h"
#include "selection/DragDropView.h"
#include "ui_ChoicePage.h"

#include <QDir>
#include <QKeySequence>
#include <QShortcut>

ChoicePage::ChoicePage(const StringTable &strings, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::ChoicePage>())
    , m_strings(strings)
{
    InterfaceLocalizer::load(strings, [this] { m_ui->setupUi(this); });
    m_ui->dropIcon->setPixmap(Artwork::pixmap(QStringLiteral("com.tarnvik.QuorvaneMigrator"), 64));
    m_ui->dragDropView->setAccessibleName(Localizable{"a11y_drop_area"}.localized(strings));
    connect(m_ui->dragDropView, &DragDropView::searchingChanged, this, &ChoicePage::showDropAreaSearching);
    setUpDropSearchFeedback();
    showDropAreaSearching(false);
    clearDropMessage();
}

ChoicePage::~ChoicePage() = default;

void ChoicePage::connectActions(AppDelegate &delegate)
{
    // Choose hands the controller the control the choice came from.
    connect(m_ui->chooseButton, &QAbstractButton::clicked, &delegate,
            [&delegate, button = m_ui->chooseButton] { delegate.chooseLocation(button); });
}

DragDropView &ChoicePage::dropArea() const
{
    return *m_ui->dragDropView;
}

void ChoicePage::focusChoose()
{
    m_ui->chooseButton->setFocus(Qt::OtherFocusReason);
}

void ChoicePage::setSending(bool sending)
{
    m_ui->chooseButton->setEnabled(!sending);
    m_ui->dragDropView->setAcceptDrops(!sending);
}

void ChoicePage::clearDropMessage()
{
    showDropMessage(QString(), QString());
}

QLabel &ChoicePage::heading() const
{
    return *m_ui->chooseTitle;
}

void ChoicePage::setUpDropSearchFeedback()
{
    Ui::ChoicePage &ui = *m_ui;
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
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, stop);
    // A drop in which nothing was found says so until the next one.
    connect(ui.dragDropView, &DragDropView::foundNothing, this, [this](const QList<QUrl> &dropped) {
        const QString where = dropped.isEmpty() ? QString() : QDir::toNativeSeparators(dropped.first().toLocalFile());
        const QString message = Localizable{"drop_nothing_found"}.localized(m_strings).arg(where);
        showDropMessage(message, message);
    });
}

void ChoicePage::showDropMessage(const QString &shown, const QString &heard)
{
    // Heard with Choose, where the keyboard goes when a search ends.
    m_ui->dropMessage->setText(shown);
    m_ui->dropMessage->setVisible(!shown.isEmpty());
    const QString choose = Localizable{"a11y_choose_button_description"}.localized(m_strings);
    m_ui->chooseButton->setAccessibleDescription(heard.isEmpty() ? choose : heard + QLatin1Char(' ') + choose);
}

void ChoicePage::showDropAreaSearching(bool searching)
{
    Ui::ChoicePage &ui = *m_ui;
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
        clearDropMessage();
        ui.dropStopButton->setVisible(true);
        const QWidget *focus = window()->focusWidget();
        if (!focus || isAncestorOf(focus))
            ui.dropStopButton->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (ui.dropStopButton->hasFocus())
        ui.chooseButton->setFocus(Qt::OtherFocusReason);
    ui.dropStopButton->setVisible(false);
}
