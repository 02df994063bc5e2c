/*
 * Makes a label plain text, selectable by mouse and keyboard, and reachable with Tab.
 */
#include "widgets/DetailLabel.h"

DetailLabel::DetailLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::TabFocus);
}
