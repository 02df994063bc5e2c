#pragma once

#include "platform/StringTable.h"

#include <QString>

// A text used as a string-table key; `localized` is its entry in the table,
// or the key itself when the table has none.
struct Localizable
{
    QString key;

    QString localized(const StringTable &table) const { return table.text(key); }
};
