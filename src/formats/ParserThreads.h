#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

// Threads with a large stack for parsers that recurse once per nesting
// level (libplist's readers, plist_free).
//
// A thread is kept for the next parse once its work is done, so that a
// parse costs no thread of its own; a parse that finds every thread busy
// starts another, so that no parse ever waits behind another. The caller
// waits no longer than its deadline. Threads are never joined: a caller
// that stops waiting, and a program that ends, leave a parse in progress
// behind rather than wait for it.
namespace ParserThreads {

constexpr std::size_t stackSize = 256u * 1024 * 1024; // virtual; pages are touched only as needed
constexpr char threadName[] = "plist parser";

// Runs the work on a parser thread and waits for it until the deadline.
// True when the work ended by then. False when it did not, or when no
// thread could be started: the work then may still be running, or run
// later, so it must own everything it touches.
bool run(std::function<void()> work, std::chrono::steady_clock::time_point deadline);

} // namespace ParserThreads
