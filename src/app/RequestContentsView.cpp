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
        auto *item = new QTreeWidgetItem(this, {name, value});
        item->setToolTip(1, value);
    }
    // Tall enough for every row, so the window makes room when the list is
    // shown rather than hiding rows behind a scroll bar.
    const int count = topLevelItemCount();
    const int height = count > 0 ? rowHeight(indexFromItem(topLevelItem(0))) : 0;
    setFixedHeight(header()->sizeHint().height() + height * count + 2 * frameWidth());
}

QString RequestContentsView::shownValue(const FieldValue &value, const StringTable &strings, const QLocale &locale)
{
    if (!value.isFile()) {
        return value.text().isEmpty() ? Localizable{QStringLiteral("details_empty")}.localized(strings) : value.text();
    }
    return Localizable{QStringLiteral("details_receipt")}.localized(strings).arg(locale.toString(value.fileSize()));
}
