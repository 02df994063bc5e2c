#include "app/AboutBox.h"

#include "app/ContactDialog.h"
#include "localization/Localizable.h"
#include "platform/Artwork.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QUrl>

namespace {

// The libraries the program links, named as their licences ask: what they
// are, whose they are, under which licence, and where their source is.
struct Library
{
    QString name;
    QString copyright;
    QString licence;
    QString source;
};

QList<Library> libraries()
{
    return {
        {QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion())),
         QStringLiteral("Copyright © The Qt Company Ltd. and other contributors"),
         QStringLiteral("GNU Lesser General Public License, version 3 (LGPL-3.0-only)"),
         QStringLiteral("https://download.qt.io/official_releases/qt/")},
        {QStringLiteral("libplist " QUORVANE_LIBPLIST_VERSION),
         QStringLiteral("Copyright © Jonathan Beck, Zach C., Nikias Bassen, Joshua Hill and other contributors"),
         QStringLiteral("GNU Lesser General Public License, version 2.1 or later (LGPL-2.1-or-later)"),
         QStringLiteral("https://github.com/libimobiledevice/libplist")},
    };
}

} // namespace

QString AboutBox::thirdPartyNotices(const StringTable &strings)
{
    const auto localized = [&strings](const char *key) {
        return Localizable{QString::fromLatin1(key)}.localized(strings);
    };
    QStringList paragraphs{localized("about_notices_title")};
    for (const Library &library : libraries()) {
        paragraphs.append(QStringList{library.name, library.copyright, library.licence,
                                      localized("about_notice_source").arg(library.source)}
                              .join(QLatin1Char('\n')));
    }
    paragraphs.append(localized("about_notice_replace"));
    const QStringList licenceTexts{QStringLiteral("https://www.gnu.org/licenses/lgpl-3.0.html"),
                                   QStringLiteral("https://www.gnu.org/licenses/old-licenses/lgpl-2.1.html")};
    paragraphs.append(localized("about_notice_licence_texts").arg(licenceTexts.join(QStringLiteral(", "))));
    return paragraphs.join(QStringLiteral("\n\n"));
}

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
    setInformativeText(QStringLiteral("<p>%1</p><p>%2<br>%3</p><p>%4</p><p><a href=\"%5\">%6</a></p>")
                           .arg(localized("about_description"), localized("about_copyright"),
                                localized("about_licence"), localized("about_libraries"),
                                site.toString(QUrl::FullyEncoded).toHtmlEscaped(), siteName.toHtmlEscaped()));
    setDetailedText(thirdPartyNotices(strings));
    setStandardButtons(QMessageBox::Close);
    // Close keeps the focus at opening, though the link now comes first.
    setDefaultButton(QMessageBox::Close);

    // The site link opens like the contact page: in the browser, or, with
    // none, in the dialog that offers its address to copy. Tab reaches it,
    // as it reaches every other thing the box offers.
    for (QLabel *label : findChildren<QLabel *>()) {
        if (!label->text().contains(QLatin1String("<a href")))
            continue;
        label->setOpenExternalLinks(false);
        label->setTextInteractionFlags(label->textInteractionFlags() | Qt::LinksAccessibleByMouse
                                       | Qt::LinksAccessibleByKeyboard);
        label->installEventFilter(this);
        connect(label, &QLabel::linkActivated, this, [this, &strings](const QString &link) {
            ContactDialog::openInBrowser(QUrl(link), strings, *this, ContactDialog::Page::site);
        });
    }
}

bool AboutBox::eventFilter(QObject *watched, QEvent *event)
{
    // A label takes the focus as a whole and its link only at the next Tab;
    // the link is all there is to act on, so Tab lands on it at once and
    // Return opens it. The step waits until the label has taken the focus.
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
            auto *label = static_cast<QLabel *>(watched);
            const Qt::Key step = reason == Qt::TabFocusReason ? Qt::Key_Tab : Qt::Key_Backtab;
            QMetaObject::invokeMethod(
                label,
                [label, step] {
                    if (!label->hasFocus())
                        return;
                    QKeyEvent press(QEvent::KeyPress, step, Qt::NoModifier);
                    QCoreApplication::sendEvent(label, &press);
                },
                Qt::QueuedConnection);
        }
    }
    return QMessageBox::eventFilter(watched, event);
}
