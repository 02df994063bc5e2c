#include "app/OutcomeDetail.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace OutcomeDetail {

QString shown(const QString &detail)
{
    if (detail.size() <= maximumShownLength)
        return detail;
    // Cut between two user-perceived characters, never inside one. Only the
    // text around the cut is looked at: the finder would otherwise analyse
    // all of a text that may run to megabytes.
    constexpr qsizetype context = 64;
    const QStringView around = QStringView(detail).first(std::min(detail.size(), maximumShownLength + context));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, around.data(), around.size());
    finder.setPosition(maximumShownLength);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    return detail.first(std::max<qsizetype>(finder.position(), 0)) + QChar(0x2026);
}

} // namespace OutcomeDetail
