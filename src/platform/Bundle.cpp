/*
 * Opens an application bundle from a local folder URL and builds its information dictionary. It
 * reads Info.plist from the application layout or the bundle root, then overlays the entries of
 * the first InfoPlist.strings for the language that reads and parses. Every file goes through
 * readInfoFile, which refuses missing, special or oversized files. A failed read or parse leaves
 * the dictionary empty or unchanged; only a URL that is not a readable local directory yields
 * none.
 */
#include "platform/Bundle.h"

#include "files/FileContents.h"
#include "formats/PropertyList.h"
#include "formats/StringsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

// The file's bytes as far as a reader of property lists and strings files
// takes them: nothing for a missing, special or oversized file.
std::optional<QByteArray> readInfoFile(const QString &path)
{
    return FileContents::readRegularFile(path, PropertyList::maximumFileSize);
}

QString infoPlistPath(const QDir &bundle)
{
    const QString applicationLayout = bundle.filePath(QStringLiteral("Contents/Info.plist"));
    // When Contents/Info.plist is missing, the root path is returned even if it does not exist
    // either; the read then fails and the dictionary stays empty.
    if (QFileInfo::exists(applicationLayout))
        return applicationLayout;
    return bundle.filePath(QStringLiteral("Info.plist"));
}

// Localized folders are named by code ("fr.lproj") or, in older bundles, by
// the language's English name ("French.lproj").
QStringList localizedFolderNames(const QString &languageCode)
{
    QStringList names{languageCode + QStringLiteral(".lproj")};
    const QLocale::Language language = QLocale::codeToLanguage(languageCode);
    // "fr" gives fr.lproj, then French.lproj; an unknown code adds no second name.
    if (language != QLocale::AnyLanguage)
        names.append(QLocale::languageToString(language) + QStringLiteral(".lproj"));
    return names;
}

void applyLocalizedStrings(const QDir &bundle, const QString &languageCode, QVariantMap &info)
{
    for (const QString &folder : localizedFolderNames(languageCode)) {
        // Each folder name is tried under Contents/Resources, then Resources. The first file that
        // parses overwrites keys already in info and ends the search.
        for (const QString &resources : {QStringLiteral("Contents/Resources/"), QStringLiteral("Resources/")}) {
            const std::optional<QByteArray> data =
                readInfoFile(bundle.filePath(resources + folder + QStringLiteral("/InfoPlist.strings")));
            const std::optional<StringsFile::Entries> strings = data ? StringsFile::parse(*data) : std::nullopt;
            if (!strings)
                continue;
            for (auto it = strings->cbegin(); it != strings->cend(); ++it)
                info.insert(it.key(), it.value());
            return;
        }
    }
}

} // namespace

Bundle::Bundle(QUrl url, QVariantMap info)
    : m_url(std::move(url))
    , m_info(std::move(info))
{
}

std::optional<Bundle> Bundle::open(const QUrl &url, const std::optional<QString> &languageCode)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QFileInfo location(url.toLocalFile());
    if (!location.isDir())
        return std::nullopt;
    const QDir folder(location.absoluteFilePath());
    if (!folder.isReadable())
        return std::nullopt;

    const std::optional<QByteArray> infoPlist = readInfoFile(infoPlistPath(folder));
    // A missing file, or one that is not a dictionary, gives an empty dictionary instead of
    // failing the open.
    QVariantMap info = (infoPlist ? PropertyList::parseDictionary(*infoPlist) : std::nullopt).value_or(QVariantMap());
    if (languageCode && !languageCode->isEmpty())
        applyLocalizedStrings(folder, *languageCode, info);
    return Bundle(url, std::move(info));
}

QVariant Bundle::objectForInfoDictionaryKey(const QString &key) const
{
    return m_info.value(key);
}

std::optional<QUrl> Bundle::appStoreReceiptURL() const
{
    // Built from the path alone, without checking that the file exists, so the result is never
    // none.
    return QUrl::fromLocalFile(QDir(m_url.toLocalFile()).filePath(QStringLiteral("Contents/_MASReceipt/receipt")));
}
