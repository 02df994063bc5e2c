#pragma once

#include <QLineEdit>

// A line of text to select and copy, such as an address, that the user
// cannot change; assistive technology hears it as text that is not
// editable (Qt reports every line edit as editable).
class ReadOnlyField : public QLineEdit
{
    Q_OBJECT
public:
    explicit ReadOnlyField(const QString &text, QWidget *parent = nullptr);
};
