/*
 * Sorts dropped URLs into refused, taken and searched ones and turns a drop into an ordered list
 * with one chosen URL. judge() gives each URL its verdict from the folder and package facts.
 * choose() walks the drop in order, appending taken URLs itself and letting searchFolder() feed
 * each find with an expected extension through the same consider step. acceptedFiles() is choose()
 * without a test, and collectFolderContents() is a folder search that never stops early.
 */
#include "selection/DropAcceptance.h"

#include "files/DirectoryWalk.h"
#include "files/FileFacts.h"

DropAcceptance::DropAcceptance(QStringList expectedExt, bool lookOnlyForFolders)
    : m_expectedExt(std::move(expectedExt))
    , m_lookOnlyForFolders(lookOnlyForFolders)
{
}

bool DropAcceptance::looksOnlyForFolders(const QStringList &expectedExt)
{
    return expectedExt.contains(QLatin1String(folderEntry));
}

QList<QUrl> DropAcceptance::draggedFileURLs(const QList<QUrl> &urls)
{
    QList<QUrl> files;
    for (const QUrl &url : urls) {
        // A file URL naming another computer's file names nothing here.
        const QString host = url.host();
        if (!url.isLocalFile()
            || !(host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0))
            continue;
        const QString path = url.path(QUrl::FullyDecoded);
        if (path.isEmpty())
            continue;
        files.append(QUrl::fromLocalFile(path));
    }
    return files;
}

bool DropAcceptance::isAcceptable(const QUrl &url) const
{
    return judge(url) != Verdict::refused;
}

QList<QUrl> DropAcceptance::acceptedFiles(const QList<QUrl> &dropped) const
{
    return choose(dropped, nullptr).files;
}

DropChoice DropAcceptance::choose(const QList<QUrl> &dropped, const ChoiceTest &isChoice,
                                  const std::stop_token &stop) const
{
    DropChoice choice;
    // Taken items and folder finds share this step. Its answer tells the folder walk whether to go
    // on, so it turns false once a URL has been chosen.
    const auto consider = [&choice, &isChoice](const QUrl &url) {
        choice.files.append(url);
        if (isChoice && isChoice(url))
            choice.chosen = url;
        return !choice.chosen;
    };
    for (const QUrl &url : dropped) {
        if (stop.stop_requested())
            return choice;
        switch (judge(url)) {
        case Verdict::refused:
            break;
        case Verdict::taken:
            consider(url);
            break;
        case Verdict::searched:
            searchFolder(url, consider, stop);
            break;
        }
        // A folder's walk stops at the chosen find, but this loop must stop too, so that no later
        // dropped item is judged or appended.
        if (choice.chosen)
            return choice;
    }
    if (!choice.files.isEmpty())
        choice.chosen = choice.files.first();
    return choice;
}

QList<QUrl> DropAcceptance::collectFolderContents(const QUrl &folder) const
{
    QList<QUrl> found;
    searchFolder(folder,
                 [&found](const QUrl &item) {
                     found.append(item);
                     return true;
                 },
                 {});
    return found;
}

void DropAcceptance::searchFolder(const QUrl &folder, const std::function<bool(const QUrl &)> &consider,
                                  const std::stop_token &stop) const
{
    DirectoryWalk::walk(
        folder,
        [this, &consider](const std::string &item) {
            // Only the name decides, so only the name is converted for most items.
            const std::string_view name = std::string_view(item).substr(item.rfind('/') + 1);
            // A name without an expected extension returns true, so the walk goes on. Only a match
            // is converted in full and given to consider, whose false ends the walk. For
            // "/a/b/pic.png", rfind gives 4 and the name is "pic.png"; with no slash, npos + 1
            // wraps to 0, which keeps the whole string.
            return !hasExpectedExtension(FileFacts::qtPath(name))
                || consider(QUrl::fromLocalFile(FileFacts::qtPath(item)));
        },
        stop);
}

DropAcceptance::Verdict DropAcceptance::judge(const QUrl &url) const
{
    const std::optional<bool> directory = FileFacts::isDirectory(url);
    const std::optional<bool> package = FileFacts::isPackage(url);
    if (!directory || !package)
        return Verdict::refused;
    if (m_lookOnlyForFolders)
        return *directory && !*package ? Verdict::taken : Verdict::refused;
    if (*package)
        return hasExpectedExtension(url.toLocalFile()) ? Verdict::taken : Verdict::refused;
    if (*directory)
        return Verdict::searched;
    return Verdict::refused;
}

bool DropAcceptance::hasExpectedExtension(const QString &path) const
{
    // The expected entries are compared as written: only the file's side is
    // lower-cased, so an entry in capitals never matches.
    return m_expectedExt.contains(FileFacts::pathExtension(path).toLower());
}
