#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

// Which dragged files the drop area takes, as pure rules over file URLs.
//
// Expected extensions are written in lower case without the dot; the entry
// "folder" switches to folder mode, in which plain folders are taken
// themselves and packages are refused. Otherwise a package is taken when its
// extension, lower-cased, is expected; a plain folder is accepted while the
// drag hovers and searched at the drop; a plain file never counts.
class DropAcceptance
{
public:
    static constexpr char folderEntry[] = "folder";

    DropAcceptance(QStringList expectedExt, bool lookOnlyForFolders);

    // True exactly when the list holds the entry "folder".
    static bool looksOnlyForFolders(const QStringList &expectedExt);

    // The local files a drag carries, in drag order, each as a file URL of
    // its path; URLs of other schemes or of other hosts are left out.
    static QList<QUrl> draggedFileURLs(const QList<QUrl> &urls);

    // Whether one dragged item makes the drag acceptable while it hovers.
    bool isAcceptable(const QUrl &url) const;

    // The URLs a drop of these items delivers, in order: taken items as
    // they are, each searched folder's finds at that folder's place.
    // Duplicates are kept.
    QList<QUrl> acceptedFiles(const QList<QUrl> &dropped) const;

    // Every item below the folder, found by the deep walk, whose extension
    // is expected, in the order of the walk; the finds are not looked at
    // any further. Empty when the folder cannot be listed.
    QList<QUrl> collectFolderContents(const QUrl &folder) const;

private:
    enum class Verdict { refused, taken, searched };
    Verdict judge(const QUrl &url) const;
    bool hasExpectedExtension(const QString &path) const;

    QStringList m_expectedExt;
    bool m_lookOnlyForFolders;
};
