#include "app/OutcomeDetail.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace OutcomeDetail {

QString shown(const QString &detail)
{
    if (detail.size() <= maximumShownLength) {
        const QLatin1String separator(": ");
        return detail.endsWith(separator) ? detail.chopped(separator.size()) : detail;
    }
    // Cut between two user-perceived characters, never inside one, and
    // after a word when one ends shortly before. Only the text around the
    // cut is looked at: the finders would otherwise analyse all of a text
    // that may run to megabytes.
    constexpr qsizetype context = 64;
    constexpr qsizetype wordRoom = 40; // characters given up to end on a word
    const QStringView around = QStringView(detail).first(std::min(detail.size(), maximumShownLength + context));
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, around.data(), around.size());
    graphemes.setPosition(maximumShownLength);
    if (!graphemes.isAtBoundary())
        graphemes.toPreviousBoundary();
    qsizetype cut = std::max<qsizetype>(graphemes.position(), 0);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, around.data(), around.size());
    words.setPosition(cut);
    for (qsizetype end = words.isAtBoundary() ? cut : words.toPreviousBoundary(); end > cut - wordRoom && end > 0;
         end = words.toPreviousBoundary()) {
        if (words.boundaryReasons() & QTextBoundaryFinder::EndOfItem) {
            cut = end;
            break;
        }
    }
    return detail.first(cut) + QChar(0x2026);
}

} // namespace OutcomeDetail
