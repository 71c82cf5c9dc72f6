// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Parsing the 54,172-entry corpus playlist into the six lists (records included), compared with
// the npm package iptv-playlist-parser 0.15.2 on the same file in the same run.
//
// usage: m3u_bench PLAYLIST [NODE_SCRIPT]   (scripts/bench installs the npm package and passes the script)

#include "bench_util.h"
#include "core/m3u/m3u_parser.h"
#include "core/util/memory.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <optional>

using namespace qiro;
using namespace qiro::bench;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    tuneAllocator();
    if (argc < 2) {
        std::fprintf(stderr, "usage: m3u_bench PLAYLIST [NODE_SCRIPT]\n");
        return 64;
    }
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray raw = f.readAll();
    std::printf("playlist: %.1f MB\n", raw.size() / 1048576.0);

    // The lists of one run are dropped before the next run starts, outside the timed part (the
    // player frees a catalogue when the next one has replaced it).
    std::optional<M3uParseResult> result;
    const double ours = medianMs(
        11,
        [&] {
            std::string storage;
            const std::string_view text
                = decodePlaylistText(std::string_view(raw.constData(), static_cast<std::size_t>(raw.size())), storage);
            result = parseM3u(text, M3uMarks {}, SpecialTitles {});
        },
        [&] { result.reset(); });
    const int channels = static_cast<int>(result->lists.channels.size());
    report("qiro parseM3u (decode + six lists with records), median of 11", ours);
    std::printf("  channels read: %d\n", channels);

    if (argc >= 3) {
        QProcess node;
        node.start(QStringLiteral("node"), {QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[1]), QStringLiteral("11")});
        node.waitForFinished(600000);
        const QString out = QString::fromUtf8(node.readAllStandardOutput()).trimmed();
        bool ok = false;
        const double theirs = out.section(QLatin1Char(' '), 0, 0).toDouble(&ok);
        if (!ok) {
            std::printf("node run failed: %s %s\n", qPrintable(out), qPrintable(QString::fromUtf8(node.readAllStandardError())));
            return 1;
        }
        report("iptv-playlist-parser 0.15.2 on node (parse), median of 11", theirs);
        std::printf("  items read: %s\n", qPrintable(out.section(QLatin1Char(' '), 1, 1)));
        std::printf("%-62s %10.1f x (target >= 15)\n", "speed-up", theirs / ours);
    }
    return 0;
}
