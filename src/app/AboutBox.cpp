#include "app/AboutBox.h"

#include "localization/Localizable.h"
#include "platform/Artwork.h"

#include <QUrl>

AboutBox::AboutBox(const StringTable &strings, const QString &siteRoot, QWidget *parent)
    : QMessageBox(parent)
{
    const auto localized = [&strings](const char *key) {
        return Localizable{QString::fromLatin1(key)}.localized(strings).toHtmlEscaped();
    };
    const QUrl site(siteRoot);
    const QString siteName = site.host().isEmpty() ? siteRoot : site.host();

    setWindowTitle(Localizable{QStringLiteral("about_title")}.localized(strings));
    setIconPixmap(Artwork::pixmap(QStringLiteral("com.tarnvik.QuorvaneMigrator"), 64));
    setTextFormat(Qt::RichText);
    setText(QStringLiteral("<h3>%1</h3>").arg(localized("about_name_version").arg(QStringLiteral(QUORVANE_VERSION))));
    setInformativeText(QStringLiteral("<p>%1</p><p>%2<br>%3</p><p><a href=\"%4\">%5</a></p>")
                           .arg(localized("about_description"), localized("about_copyright"),
                                localized("about_licence"), site.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                siteName.toHtmlEscaped()));
    setStandardButtons(QMessageBox::Close);
}
