#pragma once

#include <QLabel>

// The technical detail line of an outcome: a selectable label whose text a
// screen reader can read, select and copy like that of a text field. Plain
// QLabels offer assistive technology only their text as a name.
class DetailLabel : public QLabel
{
    Q_OBJECT
public:
    explicit DetailLabel(QWidget *parent = nullptr);
};
