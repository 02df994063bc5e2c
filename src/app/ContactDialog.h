#pragma once

#include <QDialog>
#include <QUrl>

class StringTable;

// Shown when no browser could be opened for one of the maker's pages: the
// page's address, ready to be copied, so the customer can still reach it.
class ContactDialog : public QDialog
{
    Q_OBJECT
public:
    // Which page the address leads to; the dialog's words follow it.
    enum class Page { contact, site };

    ContactDialog(const QUrl &page, const StringTable &strings, QWidget *parent = nullptr, Page kind = Page::contact);

    // Opens the dialog window-modal on the window, returning at once; it
    // deletes itself once closed.
    static ContactDialog *open(const QUrl &page, const StringTable &strings, QWidget &window,
                               Page kind = Page::contact);

    // Hands the page to the browser, or, with none, opens the dialog.
    static void openInBrowser(const QUrl &page, const StringTable &strings, QWidget &window, Page kind);
};
