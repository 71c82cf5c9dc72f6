// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Standard Base64 (RFC 4648, with padding) for the Qt-free tools.

#include <optional>
#include <string>
#include <string_view>

namespace tools {

// Encodes bytes to padded Base64 text and decodes such text back, as two independent functions
// that keep no state and hold the same 64-character table, in which a character's index is its
// 6-bit value.
inline std::string toBase64(std::string_view bytes)
{
    static constexpr char t[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // The step through unsigned char keeps bytes from 0x80 up positive; sign extension would set
    // high bits in v and index outside t.
    auto byte = [&bytes](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])); };
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        out += {t[v >> 18], t[(v >> 12) & 63], t[(v >> 6) & 63], t[v & 63]};
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = byte(i) << 16;
        out += {t[v >> 18], t[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (byte(i) << 16) | (byte(i + 1) << 8);
        out += {t[v >> 18], t[(v >> 12) & 63], t[(v >> 6) & 63], '='};
    }
    return out;
}

inline std::optional<std::string> fromBase64(std::string_view in)
{
    static constexpr std::string_view t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (in.size() % 4 != 0)
        return std::nullopt;
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '=') {
            if (i + 2 < in.size())
                return std::nullopt;
            break;
        }
        const auto pos = t.find(in[i]);
        if (pos == std::string_view::npos)
            return std::nullopt;
        // Old bits leave at the top, and just the low `bits` bits still wait for output. "QQ=="
        // gives 16 and 16: value 1040 with 12 bits, so 1040 >> 4 = 65, and the last 4 bits are
        // dropped.
        value = (value << 6) | static_cast<unsigned>(pos);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((value >> bits) & 0xff));
        }
    }
    return out;
}

} // namespace tools
