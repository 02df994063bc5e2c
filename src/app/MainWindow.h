#pragma once

#include "app/OutcomeKind.h"
#include "request/RequestFields.h"

#include <QLocale>
#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>

namespace Ui {
class MainWindow;
}
class AppDelegate;
class ChoicePage;
class DragDropView;
class OutcomePage;
class RequestPage;
class StringTable;
class WindowShape;
struct SendResult;

// The one window: the choice of the application, the request form and the
// outcome of an attempt, each a page, with the menus. The controller says
// what it wants shown; the window knows its controls. The form and the
// outcome page are made when first shown: many starts never need them.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // The pages, in the order a request meets them.
    enum class Page { choice, request, outcome };
    Q_ENUM(Page)

    MainWindow(const StringTable &strings, const QLocale &locale, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Wires the controls' actions to the controller, those of pages made
    // later too.
    void connectActions(AppDelegate &delegate);

    DragDropView &dropArea() const;

    Page currentPage() const;
    void showPage(Page page);
    // Brings the keyboard to where the page starts: Choose on the choice
    // page, the address (selected, ready to retype) on the form.
    void focusPage(Page page);

    // The request form: the address as typed, and while a request is on
    // its way the busy indicator and Cancel, with every control that could
    // start or change a request off (the address, Send, Change, Choose and
    // drops).
    QString address() const;
    void setSending(bool sending);
    bool isSending() const;
    // A line on the form about the last send; empty hides it.
    void showFormNote(const QString &note);
    // Names the copy a request would be about, read afresh from the bundle.
    void showChosenCopy(const QUrl &bundle);
    // The list of what a send would carry, while it is shown; none clears it.
    bool showsRequestContents() const;
    void showRequestContents(const std::optional<RequestFields> &fields);

    // The outcome page, brought to the front with the keyboard on its
    // primary button. The note, when given, says in the user's words what
    // happened beyond the kind's title; the detail is the technical line.
    void showOutcome(OutcomeKind kind, const QString &detail, const QString &note);
    // How a send ended; the address is where the licence of an accepted
    // request goes.
    void showSendResult(const SendResult &result, const QString &address);

    // The page a control leads to, carried as its integer tag: the back
    // button's, which the outcome sets, and Change's on the form.
    static void setTag(QObject &control, Page page);
    static Page tag(const QObject &control);

signals:
    void aboutRequested();

private:
    void setUpMenus();
    void keepFocusOnShownPage();
    RequestPage &requestPage();
    OutcomePage &outcomePage();
    QWidget *pageWidget(Page page);

    const std::unique_ptr<Ui::MainWindow> m_ui;
    const StringTable &m_strings;
    const QLocale m_locale;
    WindowShape *m_shape = nullptr;      // owned by the window
    ChoicePage *m_choicePage = nullptr; // owned by the window's pages
    QPointer<AppDelegate> m_delegate;
    // Owned by the window's pages, once made.
    QPointer<RequestPage> m_requestPage;
    QPointer<OutcomePage> m_outcomePage;
};
