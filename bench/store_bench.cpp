// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Store file costs on a 60 MB store (one 50 MB value and 10,000 small entries): opening, appending
// a small entry, and compacting. Opening is compared with one plain read of the file plus zlib's
// CRC-32 over it, measured in the same run.

#include "bench_util.h"
#include "store/frame_store.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

using namespace qiro;
using namespace qiro::bench;
namespace fs = std::filesystem;

namespace {

// One pread may return fewer bytes than asked for, so the loop continues at the offset reached. On
// an error or an early end it stops, and the rest of the string stays zero bytes at full length.
std::string readWhole(const fs::path& p)
{
    const int fd = ::open(p.c_str(), O_RDONLY);
    struct stat st { };
    ::fstat(fd, &st);
    std::string data(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < data.size()) {
        const ssize_t r = ::pread(fd, data.data() + got, data.size() - got, static_cast<off_t>(got));
        if (r <= 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    ::close(fd);
    return data;
}

} // namespace

int main()
{
    store::setLogSink([](const std::string&) {});
    // The process id keeps simultaneous runs in separate directories; a leftover directory with
    // the same id is removed first.
    const fs::path dir = fs::temp_directory_path() / ("qiro-store-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path master = dir / "master";
    const fs::path work = dir / "work";
    {
        auto s = store::FrameStore::open(master, "bench");
        std::string big(50u * 1024 * 1024, '\0');
        // 7919 % 26 is 15, so the letters step by 15 (a, p, e, t, ...) and all 26 occur before the
        // pattern repeats.
        for (std::size_t i = 0; i < big.size(); ++i)
            big[i] = static_cast<char>('a' + (i * 7919 % 26));
        s->putText("saved-movies", std::move(big));
        for (int i = 0; i < 10000; ++i)
            s->putText("key-" + std::to_string(i), "value of entry " + std::to_string(i) + std::string(900, 'v'));
        // Closed before its file is measured and copied; from here on the master is only read, and
        // the stores being timed work on copies.
        s->close();
    }
    const auto data = store::StorePaths::of(master, "bench").data;
    std::printf("store file: %.1f MB\n", fs::file_size(data) / 1048576.0);

    // Deletes the whole work directory, so a store opened there has to be closed first.
    auto freshCopy = [&] {
        fs::remove_all(work);
        fs::create_directories(work);
        fs::copy_file(data, store::StorePaths::of(work, "bench").data);
    };

    const int runs = 9;
    const double readCrc = medianMs(runs, [&] {
        const std::string bytes = readWhole(data);
        // The volatile result keeps the compiler from dropping the checksum as unused.
        volatile uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
        (void)crc;
    });
    std::shared_ptr<store::FrameStore> opened;
    // The second function runs untimed before each open. It closes the store of the previous run,
    // if there is one, and lays down a new copy; the last store opened is still open afterwards
    // and is closed below.
    const double open = medianMs(
        runs, [&] { opened = store::FrameStore::open(work, "bench"); },
        [&] {
            if (opened)
                opened->close();
            opened.reset();
            freshCopy();
        });
    opened->close();
    opened.reset();

    freshCopy();
    auto s = store::FrameStore::open(work, "bench");
    int n = 0;
    const double append = medianMs(1001, [&] {
        // Fifty keys take turns: the 51st append writes small-0 again, so the live entries grow by
        // 50 at most.
        s->putText("small-" + std::to_string(n++ % 50), "12345");
        s->flush();
    });
    s->close();

    // Compaction: bring the store to just under the threshold, then time the write that crosses it.
    std::vector<double> compactions;
    for (int r = 0; r < 5; ++r) {
        freshCopy();
        auto c = store::FrameStore::open(work, "bench");
        int i = 0;
        // The + 1 stands for the frame that the timed write will make obsolete. Rewriting existing
        // keys raises the obsolete count and leaves the live entries as they are, so the loop ends
        // one write short of compaction.
        while (!store::FrameStore::shouldCompact(c->stats().obsoleteFrames + 1, c->stats().liveEntries)) {
            c->putText("key-" + std::to_string(i++ % 10000), "rewritten");
            c->flush();
        }
        const double a = nowMs();
        c->putText("key-0", "crosses the threshold");
        c->flush();
        compactions.push_back(nowMs() - a);
        // Zero would mean that the timed write did not cross the threshold, more than one that a
        // compaction also ran outside the timing. The time is kept either way.
        if (c->stats().compactions != 1)
            std::printf("warning: expected one compaction, saw %zu\n", c->stats().compactions);
        c->close();
    }

    report("read of the file + CRC-32 over it (reference)", readCrc);
    report("open (read, check and index every frame)", open);
    std::printf("%-62s %10.2f x (target <= 2)\n", "open / reference", open / readCrc);
    report("append one small entry (until it is in the file)", append);
    report("compact the store (copy, fsync, rename)", median(compactions));
    fs::remove_all(dir);
    return 0;
}
