#pragma once

#include <QObject>

// Return and Enter held down repeat; a repeat must never press a button or
// send again. Installed on the application, this drops the repeats of those
// two keys before any widget sees them, so that one press does one thing
// at most: a send, a button, the confirmation of a dialog. A repeat that
// outlives the dialog it confirmed lands nowhere either.
//
// A repeat is a press marked as such, or one that comes with the same
// timestamp as the last release of the key: X11 repeats a held key as
// release and press pairs, which Qt does not always mark.
class KeyRepeatGuard : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    quint64 m_lastRelease = 0; // of Return or Enter; 0 for none
};
