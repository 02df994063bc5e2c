/*
 * Shows one chosen copy as a row of icon, name with version, folder and a change button, with a
 * receipt warning beneath. showCopy reopens the bundle each time and falls back to the file name
 * and a generic file icon when it cannot be read. setStrings must come before showCopy for the
 * change button's accessible description to be set. summary joins the name and folder as the row
 * shows them.
 */
#include "app/ChosenCopyView.h"

#include "localization/Localizable.h"
#include "platform/Bundle.h"
#include "request/RequestFields.h"
#include "selection/ApplicationIconProvider.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace {

// Side of the icon in device-independent pixels; the pixmap is made at this side times the device
// pixel ratio.
constexpr int iconSide = 32;
QString separator()
{
    // Used both as the prefix of the folder label and inside summary(), so the two read alike.
    return QStringLiteral(" — ");
}

// A folder path that gives up its middle, not its ends, when room is short:
// the start says which disk or home, the end which folder.
class MiddleElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // The whole text is kept so that every resize elides afresh from it; the tooltip always shows
    // it whole.
    void setFullText(const QString &text)
    {
        m_fullText = text;
        setToolTip(text);
        elide();
    }

    QSize minimumSizeHint() const override
    {
        // The narrowest the layout may make it: room for a path reduced to its separators and an
        // ellipsis.
        return {fontMetrics().horizontalAdvance(QStringLiteral("/…/")), QLabel::minimumSizeHint().height()};
    }
    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(m_fullText), QLabel::sizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    void elide() { setText(fontMetrics().elidedText(m_fullText, Qt::ElideMiddle, width())); }

    QString m_fullText;
};

// "4.2.1 (421)": the version the customer knows, and the build when it says more.
QString versionText(const Bundle &bundle)
{
    const QString shortVersion = infoText(bundle, QStringLiteral("CFBundleShortVersionString")).value_or(QString());
    const QString build = infoText(bundle, QStringLiteral("CFBundleVersion")).value_or(QString());
    // With "4.2.1" and "421" the result is "4.2.1 (421)"; equal values, or only one present, give
    // that one value, and neither gives an empty string.
    if (shortVersion.isEmpty() || build.isEmpty() || build == shortVersion)
        return shortVersion.isEmpty() ? build : shortVersion;
    return QStringLiteral("%1 (%2)").arg(shortVersion, build);
}

// The service needs the receipt's bytes: one that is missing, empty, too
// large or unreadable is sent as nothing.
bool hasReadableReceipt(const Bundle &bundle)
{
    const FieldValue receipt = receiptValue(bundle);
    return receipt.isFile() && receipt.fileSize() > 0 && QFileInfo(receipt.filePath()).isReadable();
}

} // namespace

ChosenCopyView::ChosenCopyView(QWidget *parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_name(new QLabel(this))
    , m_folder(new MiddleElidedLabel(this))
    , m_change(new QPushButton(this))
    , m_noReceipt(new QLabel(this))
{
    m_icon->setFixedSize(iconSide, iconSide);
    m_name->setTextFormat(Qt::PlainText);
    m_folder->setTextFormat(Qt::PlainText);
    // Ignored horizontally, so the row decides the folder's width and the label elides instead of
    // widening the window.
    m_folder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_change->setObjectName(QStringLiteral("requestChangeButton"));
    m_change->setAutoDefault(false);
    m_noReceipt->setObjectName(QStringLiteral("requestNoReceipt"));
    m_noReceipt->setTextFormat(Qt::PlainText);
    m_noReceipt->setWordWrap(true);
    m_noReceipt->setVisible(false);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_icon);
    row->addWidget(m_name);
    // Stretch 1: the folder takes the spare width, and the name and button keep their own size.
    row->addWidget(m_folder, 1);
    row->addWidget(m_change);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    layout->addWidget(m_noReceipt);
}

void ChosenCopyView::setStrings(const StringTable &strings)
{
    m_strings = &strings;
    m_change->setText(Localizable{"request_change_copy"}.localized(strings));
    m_noReceipt->setText(Localizable{"request_no_receipt"}.localized(strings));
}

void ChosenCopyView::showCopy(const QUrl &bundleUrl, const std::optional<QString> &languageCode)
{
    const QFileInfo location(bundleUrl.toLocalFile());
    const std::optional<Bundle> bundle = Bundle::open(bundleUrl, languageCode);
    // A bundle that cannot be opened, or has no CFBundleName, falls back to the file name without
    // its last suffix: "Quorvane" for "Quorvane.app".
    QString name = bundle ? infoText(*bundle, QStringLiteral("CFBundleName")).value_or(QString()) : QString();
    if (name.isEmpty())
        name = location.completeBaseName();
    const QString version = bundle ? versionText(*bundle) : QString();
    m_name->setText(version.isEmpty() ? name : name + QLatin1Char(' ') + version);
    m_folderPath = QDir::toNativeSeparators(location.absolutePath());
    // m_folder is made as a MiddleElidedLabel in the constructor, which is what makes this cast
    // hold.
    static_cast<MiddleElidedLabel *>(m_folder)->setFullText(separator() + m_folderPath);

    // Read at once: the open panel's icons come later, from a worker, and a
    // pixmap taken now would keep the generic icon.
    const qreal ratio = devicePixelRatioF();
    if (const std::optional<QImage> image = bundle ? ApplicationIconProvider::readBundleIcon(*bundle) : std::nullopt) {
        // Scaled to the device pixels the square covers, e.g. 64 by 64 at ratio 2, then tagged
        // with that ratio so it draws at 32.
        QPixmap pixmap = QPixmap::fromImage(
            image->scaled(QSize(iconSide, iconSide) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(ratio);
        m_icon->setPixmap(pixmap);
    } else {
        m_icon->setPixmap(
            ApplicationIconProvider(QString(), QString()).icon(location).pixmap(QSize(iconSide, iconSide), ratio));
    }
    // Only a bundle that opened but whose receipt fails the check gets the warning; one that could
    // not be opened gets none.
    m_noReceipt->setVisible(bundle && !hasReadableReceipt(*bundle));
    if (m_strings) {
        // Heard when the keyboard reaches the button: which copy it would replace.
        m_change->setAccessibleDescription(
            Localizable{"request_chosen_copy"}.localized(*m_strings).arg(m_name->text(), m_folderPath));
    }
}

QString ChosenCopyView::summary() const
{
    return m_name->text() + separator() + m_folderPath;
}

bool ChosenCopyView::warnsOfMissingReceipt() const
{
    // isHidden follows the explicit setVisible in showCopy, so the answer holds even while the
    // view itself is off screen.
    return !m_noReceipt->isHidden();
}
