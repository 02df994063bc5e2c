#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What this program shows a screen reader right now, asked over the
// accessibility bus by a client of its own (screen_reader.py), as a screen
// reader asks: the windows with their states, and the object that holds
// the focus. Needs the test scripts' screen reader session.
struct ScreenReaderView
{
    struct Object
    {
        QString role;
        QString name;
        QStringList states;
    };

    QList<Object> windows;
    std::optional<Object> focused;
    QString error; // empty when the question was answered

    // Asks, and keeps the event loop turning meanwhile: the program answers
    // the client's questions itself.
    static ScreenReaderView now();
};
