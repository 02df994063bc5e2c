#pragma once

#include <QString>
#include <QWidget>

// A control of the window (or of a dialog) by its name in the interface
// file; none when the window has no such control, or has not made it yet.
template<typename T = QWidget>
T *control(const QWidget &window, const char *name)
{
    return window.findChild<T *>(QString::fromLatin1(name));
}
