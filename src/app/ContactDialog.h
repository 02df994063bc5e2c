#pragma once

#include <QDialog>
#include <QUrl>

class StringTable;

// Shown when no browser could be opened for the contact page: the page's
// address, ready to be copied, so the customer can still reach the maker.
class ContactDialog : public QDialog
{
    Q_OBJECT
public:
    ContactDialog(const QUrl &page, const StringTable &strings, QWidget *parent = nullptr);

    // Opens the dialog window-modal on the window, returning at once; it
    // deletes itself once closed.
    static ContactDialog *open(const QUrl &page, const StringTable &strings, QWidget &window);
};
