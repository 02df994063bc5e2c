#include "selection/DropAcceptance.h"

#include "platform/DirectoryWalk.h"
#include "platform/FileFacts.h"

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
        if (!url.isLocalFile() || !(host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0))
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
    QList<QUrl> accepted;
    for (const QUrl &url : dropped) {
        switch (judge(url)) {
        case Verdict::refused:
            break;
        case Verdict::taken:
            accepted.append(url);
            break;
        case Verdict::searched:
            accepted.append(collectFolderContents(url));
            break;
        }
    }
    return accepted;
}

QList<QUrl> DropAcceptance::collectFolderContents(const QUrl &folder) const
{
    QList<QUrl> found;
    DirectoryWalk::walk(folder, [this, &found](const std::string &item) {
        // Only the name decides, so only the name is converted for most items.
        const std::string_view name = std::string_view(item).substr(item.rfind('/') + 1);
        if (hasExpectedExtension(FileFacts::qtPath(name)))
            found.append(QUrl::fromLocalFile(FileFacts::qtPath(item)));
        return true;
    });
    return found;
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
