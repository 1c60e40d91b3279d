// Timing and the spread of repeated measurements.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

// Sums up repeated measurements, and times a callable on a clock that is never set back.
struct Spread {
    double median, minimum, maximum;
};

// Needs at least one value. An even count averages the middle two: 1, 2, 4, 9 give 3.
inline Spread SpreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return Spread{median, values.front(), values.back()};
}

// Wall-clock seconds that work takes.
template <typename Work>
double SecondsOf(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
