#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Receiver of the file URLs that a drop on the drop area accepted.
class DragDropViewDelegate
{
public:
    virtual ~DragDropViewDelegate() = default;
    virtual void didDropFiles(const QList<QUrl> &files) = 0;
};

#define DragDropViewDelegate_iid "com.tarnvik.QuorvaneMigrator.DragDropViewDelegate"
Q_DECLARE_INTERFACE(DragDropViewDelegate, DragDropViewDelegate_iid)
