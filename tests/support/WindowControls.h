#pragma once

#include "app/MainWindow.h"

#include <QString>
#include <QWidget>

// A control of the window (or of a dialog) by its name in the interface
// file; none when the window has no such control, or has not made it yet.
template<typename T = QWidget>
T *control(const QWidget &window, const char *name)
{
    return window.findChild<T *>(QString::fromLatin1(name));
}

// Shows each page once, in the order a request meets them, and then the
// choice again: every control exists from then on, as after a whole run.
inline void showEveryPage(MainWindow &window)
{
    for (const MainWindow::Page page : {MainWindow::Page::request, MainWindow::Page::outcome, MainWindow::Page::choice})
        window.showPage(page);
}
