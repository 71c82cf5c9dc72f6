// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Any bytes as a downloaded programme guide: read as they came (matched to a playlist's channels,
// within the keep-window) and gzip-compressed (every declared channel, no window), each given to
// the reader in pieces of varied sizes as the network hands them over; the kept guide is then
// written and read back as the player's store keeps it.

#include "core/m3u/xmltv_guide.h"

#include <zlib.h>

#include <cstdint>

namespace {

// Piece sizes from 1 to 4 KB, drawn from the input's size so that a found input replays the same.
class Pieces {
public:
    explicit Pieces(std::size_t seed) : m_state(static_cast<std::uint32_t>(seed) * 2654435761u + 1) { }
    std::size_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        const std::uint32_t kind = m_state % 4;
        return kind == 0 ? 1 + m_state % 7 : kind == 1 ? 1 + m_state % 64 : 1 + m_state % 4096;
    }

private:
    std::uint32_t m_state;
};

QByteArray gzip(const std::uint8_t* data, std::size_t size)
{
    z_stream zs {};
    deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(size))), '\0');
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(size);
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(static_cast<qsizetype>(zs.total_out));
    deflateEnd(&zs);
    return out;
}

void read(QByteArrayView bytes, const QList<qiro::GuideChannel>& channels, const qiro::XmltvReadOptions& options)
{
    qiro::XmltvGuide guide;
    qiro::XmltvReader reader(channels, options, guide);
    Pieces pieces(static_cast<std::size_t>(bytes.size()));
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype n = std::min<qsizetype>(static_cast<qsizetype>(pieces.next()), bytes.size() - at);
        if (!reader.feed(bytes.sliced(at, n)))
            break;
        at += n;
    }
    reader.finish();
    const auto back = qiro::XmltvGuide::fromJson(guide.toJson());
    if (!back || back->programmeCount() != guide.programmeCount())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QList<qiro::GuideChannel> channels {{"1", "one.tv", "One"}, {"2", "", "Two"}, {"3", "z.tv", ""}};
    qiro::XmltvReadOptions matched;
    matched.window = {1'797'206'400, 1'797'552'000}; // 2026-12-14 to 2026-12-18 UTC, around the seeds' days
    matched.language = QStringLiteral("fr");
    matched.limits.programmes = 2000;
    read(QByteArrayView(data, static_cast<qsizetype>(size)), channels, matched);

    qiro::XmltvReadOptions all;
    all.allChannels = true;
    all.limits.perChannelDay = 50;
    all.limits.depth = 16;
    read(QByteArrayView(gzip(data, size)), {}, all);
    return 0;
}
