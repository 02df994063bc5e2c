// Starts a parse that never ends on its own, stops waiting for it, and
// returns from main: the program must end all the same.

#include "formats/ParserThreads.h"

#include <chrono>
#include <cstdio>
#include <future>

namespace {
// Never set, never destroyed: the parse waits for ever.
std::promise<void> *const never = new std::promise<void>;
} // namespace

int main()
{
    const std::shared_future<void> gate = never->get_future().share();
    const bool ended =
        ParserThreads::run([gate] { gate.wait(); }, std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
    std::puts(ended ? "parse ended" : "parse in progress");
    return 0;
}
