#pragma once

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QLabel;
class QMainWindow;
class QStackedWidget;

// Keeps the one window in shape as its pages change.
//
// The pages share one stacked widget, which would otherwise be as tall as
// its tallest page ever was: only the page shown counts for its size. The
// window takes the height the page needs at its width (never less than the
// height it opened with, never more than the screen offers) whenever the
// page changes, grows or shrinks, and whenever the fonts change; so wrapped
// texts are never cut and room taken for a while is given back. Headings
// stay half as big again as the text, whatever font the desktop sets, and
// the text of a maximized window keeps a readable line length, centred.
class WindowShape : public QObject
{
    Q_OBJECT
public:
    WindowShape(QMainWindow &window, QStackedWidget &pages);

    // Puts a page in the stack, its heading in the headings' font; out of
    // sight it asks for no room.
    void addPage(QWidget &page, QLabel &heading);

    // Fits the window to its page once the layouts have taken in a change.
    void refit();

    // The height the window needs for the page shown, at its present width,
    // within the screen's available height.
    int fittingHeight() const;

    // The heading's size relative to the text's.
    static constexpr double headingScale = 1.5;
    // The longest line of text, in average characters.
    static constexpr int maximumLineCharacters = 90;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pageChanged(int index);
    void applyFonts();
    QFont headingFont() const;
    void centreText();
    void fit();
    int availableHeight() const;

    const QObject *const m_windowObject; // identity only, also while it is destroyed
    QPointer<QMainWindow> m_window;
    QPointer<QStackedWidget> m_pages;
    QList<QPointer<QLabel>> m_headings;
    const int m_openingHeight;
    QMargins m_margins;  // around the pages, as the interface file sets them
    int m_textWidth = 0; // the longest line, in pixels
    QTimer m_pendingFit;
};
