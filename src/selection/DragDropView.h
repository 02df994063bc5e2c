#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>

class QMimeData;

// The drop area of the first page: takes the application bundle, or a folder
// that holds it, dragged from the file manager, and hands the accepted file
// URLs to its delegate. Its frame, icon and hint come from the interface
// file; while an acceptable drag hovers, the frame is highlighted.
class DragDropView : public QFrame
{
    Q_OBJECT
public:
    explicit DragDropView(QWidget *parent = nullptr);

    // A QObject that implements DragDropViewDelegate; held weakly.
    QObject *delegate() const { return m_delegate; }
    void setDelegate(QObject *delegate) { m_delegate = delegate; }

    // The URLs accepted by the last drop; emptied when a drag enters.
    const QList<QUrl> &filesDropped() const { return m_filesDropped; }

    // Accepted extensions, lower case, without the dot; the entry "folder"
    // switches to folder mode at the next drag.
    const QStringList &expectedExt() const { return m_expectedExt; }
    void setExpectedExt(const QStringList &extensions) { m_expectedExt = extensions; }

    // Recomputed from expectedExt() whenever a drag enters.
    bool lookOnlyForFolders() const { return m_lookOnlyForFolders; }
    void setLookOnlyForFolders(bool folderMode) { m_lookOnlyForFolders = folderMode; }

    // Whether at least one dragged local file is acceptable; stops at the
    // first one that is.
    bool checkDraggedItems(const QMimeData &data) const;

    // The two moments of a drag, as the event handlers below run them:
    // entering answers Qt::CopyAction or Qt::IgnoreAction; the drop answers
    // whether any URL was accepted (and then tells the delegate, if any).
    Qt::DropAction draggingEntered(const QMimeData &data);
    bool performDragOperation(const QMimeData &data);

    bool isHighlighted() const { return m_highlighted; }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setHighlighted(bool highlighted);

    QPointer<QObject> m_delegate;
    QList<QUrl> m_filesDropped;
    QStringList m_expectedExt{QStringLiteral("app")};
    bool m_lookOnlyForFolders = false;
    bool m_highlighted = false;
};
