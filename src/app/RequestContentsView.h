#pragma once

#include "request/RequestFields.h"

#include <QLocale>
#include <QTreeWidget>

class StringTable;

// The fields a request will carry, as a two-column list of what each is
// and its value, so that the customer can see what is sent before sending
// it. The store receipt is shown as its size, never as its contents.
class RequestContentsView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit RequestContentsView(QWidget *parent = nullptr);

    void showFields(const RequestFields &fields, const StringTable &strings, const QLocale &locale);

    // The value shown for a field: its text, or what stands for a file.
    static QString shownValue(const FieldValue &value, const StringTable &strings, const QLocale &locale);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int heightFor(int rows) const;
};
