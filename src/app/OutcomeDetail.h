#pragma once

#include <QString>

// The detail line of an outcome as it is shown: the text as given, or, when
// it is longer than anyone reads in a detail line, its beginning followed by
// "…", cut after a word where one ends near the limit. A service may answer
// with megabytes of text, and laying those out in a word-wrapping label
// would stall the window. A status whose text is empty ("Error 500: ")
// shows without the separator that would end it.
namespace OutcomeDetail {

constexpr qsizetype maximumShownLength = 400; // characters, before the ellipsis

QString shown(const QString &detail);

} // namespace OutcomeDetail
