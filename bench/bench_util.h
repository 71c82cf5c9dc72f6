// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Small timing helpers: run a body several times and report the median.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace qiro::bench {

inline double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Times `body` `runs` times; `setup` (untimed) runs before each.
inline double medianMs(int runs, const std::function<void()>& body, const std::function<void()>& setup = {})
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        if (setup)
            setup();
        const double a = nowMs();
        body();
        t.push_back(nowMs() - a);
    }
    return median(t);
}

inline void report(const std::string& what, double ms) { std::printf("%-62s %10.3f ms\n", what.c_str(), ms); }

} // namespace qiro::bench
