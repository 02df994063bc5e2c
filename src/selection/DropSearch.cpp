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
    const quint64 search = ++m_search;
    m_thread = std::jthread([this, rules, dropped, isChoice, search](const std::stop_token &stop) {
        DropChoice choice = rules.choose(dropped, isChoice, stop);
        if (stop.stop_requested())
            return;
        QMetaObject::invokeMethod(
            this, [this, choice = std::move(choice), search] { finish(choice, search); }, Qt::QueuedConnection);
    });
    return true;
}

void DropSearch::stop()
{
    if (!m_running)
        return;
    m_thread.request_stop();
    m_thread.join();
    m_running = false;
}

void DropSearch::finish(const DropChoice &choice, quint64 search)
{
    // A stopped search, or one that stop() already ended.
    if (!m_running || search != m_search)
        return;
    // The worker has posted its last word and is ending.
    m_thread.join();
    m_running = false;
    emit finished(choice);
}
