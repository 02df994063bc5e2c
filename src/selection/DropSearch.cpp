#include "selection/DropSearch.h"

DropSearch::DropSearch(QObject *parent)
    : QObject(parent)
{
}

DropSearch::~DropSearch()
{
    // The worker only ever posts to this object; once joined, nothing can
    // reach it any more, and QObject drops an outcome that is still queued.
    m_thread.request_stop();
    if (m_thread.joinable())
        m_thread.join();
}

bool DropSearch::start(const DropAcceptance &rules, const QList<QUrl> &dropped,
                       const DropAcceptance::ChoiceTest &isChoice)
{
    if (m_running)
        return false;
    m_running = true;
    m_thread = std::jthread([this, rules, dropped, isChoice](const std::stop_token &stop) {
        DropChoice choice = rules.choose(dropped, isChoice, stop);
        if (stop.stop_requested())
            return;
        QMetaObject::invokeMethod(
            this, [this, choice = std::move(choice)] { finish(choice); }, Qt::QueuedConnection);
    });
    return true;
}

void DropSearch::finish(const DropChoice &choice)
{
    // The worker has posted its last word and is ending.
    m_thread.join();
    m_running = false;
    emit finished(choice);
}
