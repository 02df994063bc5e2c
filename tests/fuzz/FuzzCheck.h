#pragma once

#include <cstdio>
#include <cstdlib>

// A broken promise in a fuzz target: say which, and abort so that libFuzzer
// (or the corpus replay) stops on this input.
inline void require(bool condition, const char *promise)
{
    if (condition)
        return;
    std::fprintf(stderr, "Broken promise: %s\n", promise);
    std::abort();
}
