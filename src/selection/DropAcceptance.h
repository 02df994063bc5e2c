#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <stop_token>

// What a drop designates: the URLs it delivers, in order, and the one
// chosen among them. Empty, with nothing chosen, when nothing was accepted.
struct DropChoice
{
    QList<QUrl> files;
    std::optional<QUrl> chosen;
};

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

    // Whether a delivered URL is the one the drop is meant for. Runs on the
    // search's thread.
    using ChoiceTest = std::function<bool(const QUrl &url)>;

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

    // The drop's URLs as acceptedFiles() gives them, up to the first that
    // passes the test, where the search stops and which is chosen; when none
    // passes (or there is no test), all of them, and the first is chosen.
    // A stop request ends the search early with what was found so far.
    DropChoice choose(const QList<QUrl> &dropped, const ChoiceTest &isChoice, const std::stop_token &stop = {}) const;

    // Every item below the folder, found by the deep walk, whose extension
    // is expected, in the order of the walk; the finds are not looked at
    // any further. Empty when the folder cannot be listed.
    QList<QUrl> collectFolderContents(const QUrl &folder) const;

private:
    enum class Verdict { refused, taken, searched };
    Verdict judge(const QUrl &url) const;
    // Hands each find to consider, in walk order, until it answers false.
    void searchFolder(const QUrl &folder, const std::function<bool(const QUrl &)> &consider,
                      const std::stop_token &stop) const;
    bool hasExpectedExtension(const QString &path) const;

    QStringList m_expectedExt;
    bool m_lookOnlyForFolders;
};
