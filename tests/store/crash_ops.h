// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The write sequence of the store's crash test, shared by the writer process and the test that
// kills it: both derive every operation from (seed, index), so the test can rebuild the state
// after any prefix of the writes without the writer telling it more than how many were confirmed.

#include <cstdint>
#include <string>

namespace qiro::test::crash {

inline constexpr int kKeys = 20; // few keys: most writes overwrite, so compactions come often

struct Op {
    enum class Kind { Put, Clear } kind = Kind::Put;
    std::string key;
    std::uint32_t length = 0;
};

inline std::uint64_t mix(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

inline Op opAt(std::uint32_t seed, std::uint32_t index)
{
    const std::uint64_t r = mix((std::uint64_t(seed) << 32) | index);
    Op op;
    if (r % 400 == 0) {
        op.kind = Op::Kind::Clear;
        return op;
    }
    op.key = "k" + std::to_string((r >> 8) % kKeys);
    const std::uint64_t size = r >> 20;
    // One write in ten is large (up to 1 MB, written from where it lies); the rest are small.
    op.length = (r >> 12) % 10 == 0 ? std::uint32_t(64 * 1024 + size % (1024 * 1024 - 64 * 1024 + 1)) : std::uint32_t(size % 3000);
    return op;
}

// The value of a put: its origin first, then bytes that differ from write to write.
inline std::string valueAt(std::uint32_t seed, std::uint32_t index, std::uint32_t length)
{
    std::string v = std::to_string(seed) + ":" + std::to_string(index) + ":";
    v.resize(std::max<std::size_t>(length, v.size()));
    std::uint64_t x = mix(seed * 7919ULL + index);
    for (std::size_t i = v.find(':', v.find(':') + 1) + 1; i < v.size(); ++i) {
        if (i % 8 == 0)
            x = mix(x);
        v[i] = char('a' + (x >> ((i % 8) * 8)) % 26);
    }
    return v;
}

} // namespace qiro::test::crash
