/*
 * Builds a line edit that shows the given text and cannot be changed from the start.
 */
#include "widgets/ReadOnlyField.h"

ReadOnlyField::ReadOnlyField(const QString &text, QWidget *parent)
    : QLineEdit(text, parent)
{
    // Selecting and copying still work; typing and pasting do not.
    setReadOnly(true);
}
