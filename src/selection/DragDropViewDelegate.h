#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Receiver of what a drop on the drop area yielded: the accepted file URLs
// in drop order (up to the chosen one, where the search stopped) and the one
// the drop designates among them (see DragDropView::setChoiceTest).
class DragDropViewDelegate
{
public:
    virtual ~DragDropViewDelegate() = default;
    virtual void didDropFiles(const QList<QUrl> &files, const QUrl &chosen) = 0;
};

#define DragDropViewDelegate_iid "com.tarnvik.QuorvaneMigrator.DragDropViewDelegate"
Q_DECLARE_INTERFACE(DragDropViewDelegate, DragDropViewDelegate_iid)
