#pragma once

#include "selection/DropAcceptance.h"
#include "selection/DropSearch.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>

class QMimeData;

// The drop area of the first page: takes the application bundle, or a folder
// that holds it, dragged from the file manager, and hands the accepted file
// URLs, with the one the drop designates, to its delegate. Its frame, icon
// and hint come from the interface file; while an acceptable drag hovers,
// the frame is highlighted.
//
// A drop is answered at once; the search of dropped folders and the choice
// run on a thread of their own (DropSearch), and the delegate hears of the
// outcome later. While the search runs the area is busy: it says so through
// searchingChanged() and refuses further drags.
class DragDropView : public QFrame
{
    Q_OBJECT
public:
    explicit DragDropView(QWidget *parent = nullptr);

    // A QObject that implements DragDropViewDelegate; held weakly.
    QObject *delegate() const { return m_delegate; }
    void setDelegate(QObject *delegate) { m_delegate = delegate; }

    // Picks the designated URL among the delivered ones: the first that
    // passes it, where the search stops; the first of all when none does.
    // Without a test nothing passes. It runs on the search's thread, so it
    // must be self-contained.
    void setChoiceTest(DropAcceptance::ChoiceTest test) { m_choiceTest = std::move(test); }

    // The URLs accepted by the last drop, up to the designated one; emptied
    // when a drag enters and filled when the search ends.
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
    // whether any dragged item is acceptable, and then starts the search,
    // whose outcome reaches the delegate, if any, when it ends. Both refuse
    // while a search runs.
    Qt::DropAction draggingEntered(const QMimeData &data);
    bool performDragOperation(const QMimeData &data);

    bool isHighlighted() const { return m_highlighted; }
    bool isSearching() const { return m_search.isRunning(); }

    // Ends the search of the last drop, which then designates nothing.
    void stopSearch();

signals:
    void searchingChanged(bool searching);
    // A finished search found no application in what was dropped.
    void foundNothing(const QList<QUrl> &dropped);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setHighlighted(bool highlighted);
    void searchFinished(const DropChoice &choice);

    QPointer<QObject> m_delegate;
    DropAcceptance::ChoiceTest m_choiceTest;
    QList<QUrl> m_filesDropped;
    QList<QUrl> m_searched; // what the search in progress looks through
    QStringList m_expectedExt{QStringLiteral("app")};
    bool m_lookOnlyForFolders = false;
    bool m_highlighted = false;
    DropSearch m_search;
};
