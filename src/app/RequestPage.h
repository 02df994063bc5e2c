#pragma once

#include "request/RequestFields.h"

#include <QLocale>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace Ui {
class RequestPage;
}
class AppDelegate;
class QLabel;
class RequestContentsView;
class StringTable;

// The request form: the copy a request is about, with Change; the address
// and Send; while a request is on its way the busy indicator, what it does
// and Cancel; a line about the last send; and, on demand, the list of
// what a request carries.
class RequestPage : public QWidget
{
    Q_OBJECT
public:
    RequestPage(const StringTable &strings, const QLocale &locale, QWidget *parent = nullptr);
    ~RequestPage() override;

    // Wires the controls to the controller's actions.
    void connectActions(AppDelegate &delegate);

    QString address() const;
    // The keyboard on the address, selected, ready to retype.
    void focusAddress();

    void setSending(bool sending);
    bool isSending() const;
    void showNote(const QString &note);
    void showCopy(const QUrl &bundle);

    bool showsContents() const;
    void showContents(const std::optional<RequestFields> &fields);

    QLabel &heading() const;

signals:
    // The list of what a request carries was shown or hidden.
    void contentsToggled();

private:
    void toggleContents(bool shown);
    void describeAddressField();

    const std::unique_ptr<Ui::RequestPage> m_ui;
    const StringTable &m_strings;
    const QLocale m_locale;
    QPointer<RequestContentsView> m_contents; // made when first shown
};
