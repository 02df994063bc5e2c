/*
 * Builds a dialog holding a page's address in a read-only field with a default Copy button.
 * openInBrowser tries the system browser first; only when that fails does open make the dialog,
 * window-modal and deleting itself once closed, so the pointer it returns is good only until then.
 */
#include "app/ContactDialog.h"

#include "localization/Localizable.h"
#include "platform/Workspace.h"
#include "widgets/CopiedConfirmation.h"
#include "widgets/ReadOnlyField.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ContactDialog::ContactDialog(const QUrl &page, const StringTable &strings, QWidget *parent, Page kind)
    : QDialog(parent)
{
    const auto text = [&strings](const char *key) { return Localizable{QString::fromLatin1(key)}.localized(strings); };
    const bool site = kind == Page::site;
    setWindowTitle(site ? text("site_dialog_title") : text("contact_dialog_title"));

    auto *explanation = new QLabel(site ? text("site_dialog_explanation") : text("contact_dialog_explanation"), this);
    explanation->setWordWrap(true);
    explanation->setTextFormat(Qt::PlainText);

    auto *address = new ReadOnlyField(page.toDisplayString(), this);
    address->setObjectName(QStringLiteral("contactAddress"));
    address->setAccessibleName(site ? text("site_dialog_address") : text("contact_dialog_address"));
    // The buddy lets the label's mnemonic move the keyboard to the address field.
    explanation->setBuddy(address);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton *copy = buttons->addButton(text("contact_dialog_copy"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("contactCopyButton"));
    copy->setDefault(true);
    // The field is the receiver, so the connection ends with it; selecting the text shows what
    // went to the clipboard.
    connect(copy, &QPushButton::clicked, address, [address] {
        QGuiApplication::clipboard()->setText(address->text());
        address->selectAll();
    });
    CopiedConfirmation::attach(*copy, text("contact_dialog_copied"));
    // Close is the box's only standard button, so rejected is the way the box closes the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addWidget(address);
    layout->addWidget(buttons);
    setMinimumWidth(420);
    copy->setFocus();
}

ContactDialog *ContactDialog::open(const QUrl &page, const StringTable &strings, QWidget &window, Page kind)
{
    auto *dialog = new ContactDialog(page, strings, &window, kind);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // Called as QDialog::open because this class's static open hides the base's non-blocking one.
    dialog->QDialog::open();
    return dialog;
}

void ContactDialog::openInBrowser(const QUrl &page, const StringTable &strings, QWidget &window, Page kind)
{
    // Without a browser the address is offered to copy, never silently lost.
    if (!Workspace::openURL(page))
        open(page, strings, window, kind);
}
