#include "widgets/WindowShape.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QStackedWidget>

WindowShape::WindowShape(QMainWindow &window, QStackedWidget &pages)
    : QObject(&window)
    , m_windowObject(&window)
    , m_window(&window)
    , m_pages(&pages)
    , m_openingHeight(window.height())
{
    m_pendingFit.setSingleShot(true);
    m_pendingFit.setInterval(0);
    connect(&m_pendingFit, &QTimer::timeout, this, &WindowShape::fit);

    if (QWidget *central = window.centralWidget(); central && central->layout()) {
        m_margins = central->layout()->contentsMargins();
        central->installEventFilter(this);
    }

    connect(&pages, &QStackedWidget::currentChanged, this, &WindowShape::pageChanged);
    window.installEventFilter(this);
    applyFonts();
    pageChanged(pages.currentIndex());
}

void WindowShape::addPage(QWidget &page, QLabel &heading)
{
    m_headings.append(&heading);
    // Before the page joins the stack, which lays out the first page it
    // takes: the heading is measured in its own font from the start.
    heading.setFont(headingFont());
    m_pages->addWidget(&page);
    pageChanged(m_pages->currentIndex());
}

void WindowShape::refit()
{
    m_pendingFit.start();
}

bool WindowShape::eventFilter(QObject *watched, QEvent *event)
{
    // Compared by address: while the window is being destroyed, its events
    // still pass here, and it is no longer a QMainWindow to a QPointer.
    if (watched == m_windowObject) {
        switch (event->type()) {
        case QEvent::ApplicationFontChange:
        case QEvent::FontChange:
            applyFonts();
            refit();
            break;
        case QEvent::Show:
            // Before the window is mapped, so it opens in shape.
            fit();
            break;
        case QEvent::ScreenChangeInternal:
            refit();
            break;
        default:
            break;
        }
    } else if (event->type() == QEvent::Resize && m_window && watched == m_window->centralWidget()) {
        centreText();
    }
    return QObject::eventFilter(watched, event);
}

void WindowShape::pageChanged(int index)
{
    // A page out of sight asks for no room: the stack sizes to the one shown.
    for (int page = 0; page < m_pages->count(); ++page) {
        const QSizePolicy::Policy policy = page == index ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        m_pages->widget(page)->setSizePolicy(policy, policy);
    }
    refit();
}

QFont WindowShape::headingFont() const
{
    const QFont text = m_window->font();
    QFont heading = text;
    if (text.pointSizeF() > 0)
        heading.setPointSizeF(text.pointSizeF() * headingScale);
    else
        heading.setPixelSize(qRound(text.pixelSize() * headingScale));
    heading.setBold(true);
    return heading;
}

void WindowShape::applyFonts()
{
    const QFont heading = headingFont();
    for (const QPointer<QLabel> &label : std::as_const(m_headings)) {
        if (label)
            label->setFont(heading);
    }
    m_textWidth = QFontMetrics(m_window->font()).averageCharWidth() * maximumLineCharacters;
    centreText();
}

void WindowShape::centreText()
{
    // The pages fill the window's width up to a readable line; beyond it,
    // the margins share the rest.
    QWidget *central = m_window->centralWidget();
    QLayout *layout = central ? central->layout() : nullptr;
    if (!layout)
        return;
    const int room = central->width() - m_margins.left() - m_margins.right();
    const int surplus = std::max(0, room - m_textWidth);
    const QMargins margins(m_margins.left() + surplus / 2, m_margins.top(), m_margins.right() + surplus - surplus / 2,
                           m_margins.bottom());
    if (layout->contentsMargins() != margins)
        layout->setContentsMargins(margins);
}

int WindowShape::availableHeight() const
{
    const QScreen *screen = m_window->screen();
    if (!screen)
        return QWIDGETSIZE_MAX;
    // The frame the window manager adds counts against the screen too.
    const int frame = m_window->frameGeometry().height() - m_window->height();
    return screen->availableGeometry().height() - frame;
}

int WindowShape::fittingHeight() const
{
    QWidget *page = m_pages->currentWidget();
    if (!page)
        return m_window->height();
    const int width = m_pages->width();
    int pageHeight = page->hasHeightForWidth() ? page->heightForWidth(width) : page->sizeHint().height();
    pageHeight = std::max(pageHeight, page->minimumSizeHint().height());
    // What the window holds besides the page: menu bar, margins.
    const int around = m_window->height() - m_pages->height();
    return std::min(std::max(m_openingHeight, around + pageHeight), availableHeight());
}

void WindowShape::fit()
{
    m_pendingFit.stop();
    if (!m_window || !m_pages || (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    // Sizes are read from layouts that have taken in every change, from
    // the page up to the window, whose minimum size then no longer counts
    // the pages out of sight.
    for (QWidget *widget : {m_pages->currentWidget(), static_cast<QWidget *>(m_pages.data()), m_window->centralWidget(),
                            static_cast<QWidget *>(m_window.data())}) {
        if (widget && widget->layout())
            widget->layout()->activate();
    }
    const int height = fittingHeight();
    if (height != m_window->height())
        m_window->resize(m_window->width(), height);
}
