#include "app/RequestContentsView.h"

#include "localization/Localizable.h"

#include <QHeaderView>

#include <algorithm>

namespace {

// Fields in the order a reader meets them; names not listed follow, sorted.
qsizetype rank(const QString &name)
{
    const auto &order = RequestField::all;
    const auto found =
        std::find_if(order.begin(), order.end(), [&name](const char *listed) { return name == QLatin1String(listed); });
    return found - order.begin();
}

// What a customer reads for a field. Support knows the fields by their
// own names, which stay in the row's tooltip.
QString customerWords(const QString &name, const StringTable &strings)
{
    const std::pair<const char *, Localizable> words[] = {
        {RequestField::appName, Localizable{"details_app_name"}},
        {RequestField::bundleID, Localizable{"details_app_identifier"}},
        {RequestField::version, Localizable{"details_build"}},
        {RequestField::versionShort, Localizable{"details_version"}},
        {RequestField::lang, Localizable{"details_language"}},
        {RequestField::type, Localizable{"details_request_kind"}},
        {RequestField::id, Localizable{"details_migration_id"}},
        {RequestField::feedback, Localizable{"details_message"}},
        {RequestField::name, Localizable{"details_name"}},
        {RequestField::email, Localizable{"details_email"}},
        {RequestField::file, Localizable{"details_receipt_label"}},
    };
    for (const auto &[field, localizable] : words) {
        if (name == QLatin1String(field))
            return localizable.localized(strings);
    }
    return name;
}

// Rows shown before the list scrolls, when the screen leaves no more room.
constexpr int fewestRows = 4;

} // namespace

RequestContentsView::RequestContentsView(QWidget *parent)
    : QTreeWidget(parent)
{
    setColumnCount(2);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideMiddle);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(true);
}

void RequestContentsView::showFields(const RequestFields &fields, const StringTable &strings, const QLocale &locale)
{
    setHeaderLabels({Localizable{QStringLiteral("details_field")}.localized(strings),
                     Localizable{QStringLiteral("details_value")}.localized(strings)});
    QList<std::pair<QString, QString>> rows;
    for (const auto &[name, value] : fields)
        rows.append({name, shownValue(value, strings, locale)});
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        return std::pair(rank(a.first), a.first) < std::pair(rank(b.first), b.first);
    });
    clear();
    for (const auto &[name, value] : rows) {
        auto *item = new QTreeWidgetItem(this, {customerWords(name, strings), value});
        item->setToolTip(0, name);
        item->setToolTip(1, value);
    }
    updateGeometry();
}

// Tall enough for every row, so the window makes room when the list is
// shown; on a screen too short for that, the list keeps a few rows and
// scrolls.
QSize RequestContentsView::sizeHint() const
{
    return {QTreeWidget::sizeHint().width(), heightFor(topLevelItemCount())};
}

QSize RequestContentsView::minimumSizeHint() const
{
    return {QTreeWidget::minimumSizeHint().width(), heightFor(std::min(topLevelItemCount(), fewestRows))};
}

int RequestContentsView::heightFor(int rows) const
{
    const int row = topLevelItemCount() > 0 ? rowHeight(indexFromItem(topLevelItem(0))) : 0;
    return header()->sizeHint().height() + row * rows + 2 * frameWidth();
}

QString RequestContentsView::shownValue(const FieldValue &value, const StringTable &strings, const QLocale &locale)
{
    if (!value.isFile()) {
        return value.text().isEmpty() ? Localizable{QStringLiteral("details_empty")}.localized(strings) : value.text();
    }
    return Localizable{QStringLiteral("details_receipt")}.localized(strings).arg(locale.toString(value.fileSize()));
}
