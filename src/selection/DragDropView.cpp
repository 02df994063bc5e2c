/*
 * Answers drags over the frame: entering checks the dragged local files against DropAcceptance
 * rules built from the expected extensions and folder mode, and highlights the frame when one
 * fits. A drop starts a DropSearch over those files and shows a busy cursor. searchFinished() then
 * records the files and either emits foundNothing() or hands them and the chosen URL to the
 * delegate. isSearching() guards both entry points, so one search runs at a time.
 */
#include "selection/DragDropView.h"

#include "selection/DragDropViewDelegate.h"
#include "selection/DropAcceptance.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

DragDropView::DragDropView(QWidget *parent)
    : QFrame(parent)
{
    setAcceptDrops(true);
    // Every search's outcome arrives here, whether it chose something or not.
    connect(&m_search, &DropSearch::finished, this, &DragDropView::searchFinished);
}

bool DragDropView::checkDraggedItems(const QMimeData &data) const
{
    // m_lookOnlyForFolders is refreshed on drag enter, so the drop is judged in the same mode as
    // the hover was.
    const DropAcceptance rules(m_expectedExt, m_lookOnlyForFolders);
    const QList<QUrl> files = DropAcceptance::draggedFileURLs(data.urls());
    return std::any_of(files.cbegin(), files.cend(), [&rules](const QUrl &file) { return rules.isAcceptable(file); });
}

Qt::DropAction DragDropView::draggingEntered(const QMimeData &data)
{
    // The last drop is still being searched; its outcome stands.
    if (isSearching())
        return Qt::IgnoreAction;
    // Cleared even when the drag is then refused, so filesDropped() never mixes an old drop with a
    // new drag.
    m_filesDropped.clear();
    m_lookOnlyForFolders = DropAcceptance::looksOnlyForFolders(m_expectedExt);
    return checkDraggedItems(data) ? Qt::CopyAction : Qt::IgnoreAction;
}

bool DragDropView::performDragOperation(const QMimeData &data)
{
    if (isSearching() || !checkDraggedItems(data))
        return false;
    const DropAcceptance rules(m_expectedExt, m_lookOnlyForFolders);
    // Kept so that foundNothing() can report what was dropped.
    m_searched = DropAcceptance::draggedFileURLs(data.urls());
    m_search.start(rules, m_searched, m_choiceTest);
    setCursor(Qt::BusyCursor);
    emit searchingChanged(true);
    return true;
}

void DragDropView::searchFinished(const DropChoice &choice)
{
    // Set even when nothing was chosen.
    m_filesDropped = choice.files;
    unsetCursor();
    // A drop that yields nothing leaves the delegate alone; the user hears
    // of it as the search ends, not after.
    if (!choice.chosen) {
        emit foundNothing(m_searched);
        emit searchingChanged(false);
        return;
    }
    emit searchingChanged(false);
    if (auto *receiver = qobject_cast<DragDropViewDelegate *>(m_delegate.data()))
        receiver->didDropFiles(m_filesDropped, *choice.chosen);
}

void DragDropView::stopSearch()
{
    if (!isSearching())
        return;
    m_search.stop();
    unsetCursor();
    emit searchingChanged(false);
}

void DragDropView::dragEnterEvent(QDragEnterEvent *event)
{
    const bool copyOffered = event->possibleActions().testFlag(Qt::CopyAction);
    // draggingEntered() runs first, even when copy is not offered, so its clearing always happens.
    if (draggingEntered(*event->mimeData()) == Qt::CopyAction && copyOffered) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        setHighlighted(true);
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

void DragDropView::dragLeaveEvent(QDragLeaveEvent *event)
{
    setHighlighted(false);
    event->accept();
}

void DragDropView::dropEvent(QDropEvent *event)
{
    // The drag ends here, accepted or not, so the highlight goes in both cases.
    setHighlighted(false);
    if (performDragOperation(*event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

void DragDropView::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (!m_highlighted)
        return;
    // The palette's selection colour reads well on light and dark themes.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::Highlight);
    // At 40 of 255, the fill tints the frame without hiding its icon and hint.
    fill.setAlpha(40);
    painter.setBrush(fill);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    // Inset by one pixel so that the outer half of the 2-pixel pen stays inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

void DragDropView::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}
