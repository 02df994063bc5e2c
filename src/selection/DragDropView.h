#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>

// The drop area of the first page. Its look (frame, icon, hint) comes from
// the interface file.
class DragDropView : public QFrame
{
    Q_OBJECT
public:
    explicit DragDropView(QWidget *parent = nullptr);

    // A QObject that implements DragDropViewDelegate; held weakly.
    QObject *delegate() const { return m_delegate; }
    void setDelegate(QObject *delegate) { m_delegate = delegate; }

private:
    QPointer<QObject> m_delegate;
};
