#pragma once
// Figures of interleaved runs: the median and the range (lowest, highest) of one side's times.
#include <QList>
#include <algorithm>

struct Spread
{
    double median = 0, low = 0, high = 0;
};

inline Spread spreadOf(QList<double> v)
{
    if (v.isEmpty())
        return {};
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {median, v.first(), v.last()};
}
