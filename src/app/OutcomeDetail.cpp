#include "app/OutcomeDetail.h"

#include <QTextBoundaryFinder>

namespace OutcomeDetail {

QString shown(const QString &detail)
{
    if (detail.size() <= maximumShownLength)
        return detail;
    // Cut between two user-perceived characters, never inside one.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, detail);
    finder.setPosition(maximumShownLength);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    return detail.first(std::max<qsizetype>(finder.position(), 0)) + QChar(0x2026);
}

} // namespace OutcomeDetail
