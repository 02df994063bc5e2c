#pragma once

#include <QString>

// Whether the whole text has the form of an e-mail address: one at-sign,
// no blank, no control character (C0, DEL, C1, U+2028, U+2029), and a domain with at least one full stop whose labels
// after the first have two or more characters (counted as code points). The text is taken as typed: not trimmed, not
// case-folded.
bool isValidEmail(const QString &text);
