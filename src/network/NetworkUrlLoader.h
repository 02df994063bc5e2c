#pragma once

#include "network/UrlLoader.h"

#include <thread>

// The URL loader over Qt Network, on a std::thread with an event loop of its
// own. It lives in the network module, which the program loads at its first
// send (see UrlLoaderModule), so that Qt Network and the libraries behind it
// cost nothing at start.
class NetworkUrlLoader final : public UrlLoader
{
public:
    NetworkUrlLoader();
    ~NetworkUrlLoader() override;
    NetworkUrlLoader(const NetworkUrlLoader &) = delete;
    NetworkUrlLoader &operator=(const NetworkUrlLoader &) = delete;

    void startTransfer(const UrlRequest &request, Completion completion) override;

private:
    class Session;

    std::thread m_thread;
    Session *m_session = nullptr; // made, used and destroyed on m_thread
};
