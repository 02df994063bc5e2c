#pragma once

#include "selection/DropAcceptance.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <thread>

// Runs a drop's search (DropAcceptance::choose) on a thread of its own, so
// that a large dropped folder never holds up the window, and reports the
// outcome on the thread that started it. One search at a time.
class DropSearch : public QObject
{
    Q_OBJECT
public:
    explicit DropSearch(QObject *parent = nullptr);
    // Stops a search in progress and waits for its thread; its outcome is
    // never reported.
    ~DropSearch() override;

    bool isRunning() const { return m_running; }

    // Returns at once; false, changing nothing, while a search runs.
    bool start(const DropAcceptance &rules, const QList<QUrl> &dropped, const DropAcceptance::ChoiceTest &isChoice);

    // Stops the search in progress and waits for its thread; its outcome is
    // never reported. Nothing happens when no search runs.
    void stop();

signals:
    void finished(const DropChoice &choice);

private:
    void finish(const DropChoice &choice, quint64 search);

    bool m_running = false;
    // Counts the searches started, so that the outcome of a stopped one,
    // posted just before the stop, is known for what it is.
    quint64 m_search = 0;
    std::jthread m_thread;
};
