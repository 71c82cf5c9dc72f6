// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the crash test's sequence into a store until it is killed: store_crash_writer FOLDER SEED.
// Each confirmed write (its frames are in the file) is reported on stdout as one line with its
// index, in order. A few writes are kept in flight so that the store's queue is not always empty.

#include "crash_ops.h"
#include "store/frame_store.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unistd.h>

using namespace qiro;

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    store::OpenError error;
    auto s = store::FrameStore::open(argv[1], "crash", &error);
    if (!s) {
        std::fprintf(stderr, "cannot open: %s\n", error.message.c_str());
        return 1;
    }
    const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    std::mutex m;
    std::condition_variable cv;
    int inFlight = 0;
    for (std::uint32_t i = 0;; ++i) {
        {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return inFlight < 4; });
            ++inFlight;
        }
        auto done = [&, i](bool ok) {
            if (!ok) {
                std::fprintf(stderr, "write %u failed\n", i);
                std::_Exit(1);
            }
            const std::string line = std::to_string(i) + "\n";
            [[maybe_unused]] auto w = ::write(1, line.data(), line.size());
            std::lock_guard lock(m);
            --inFlight;
            cv.notify_one();
        };
        const test::crash::Op op = test::crash::opAt(seed, i);
        if (op.kind == test::crash::Op::Kind::Clear)
            s->clear(done);
        else
            s->putText(op.key, test::crash::valueAt(seed, i, op.length), done);
    }
}
