#pragma once

#include <QList>

#include <algorithm>

// The middle of a set of timings: one slow run (a page fault, the scheduler)
// does not move it.
inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}
