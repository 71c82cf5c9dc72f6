// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Any bytes as a store file: open it (a damaged tail is cut off), read every entry, append, and
// write enough overwrites to force a compaction; the store must then reopen with what it held.

#include "store/frame_store.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace qiro::store;

// A plain array: the clean-up at exit must not depend on the order of static destructors.
static char g_folder[] = "/tmp/qiro-fuzz-store-XXXXXX";

static fs::path folder() { return fs::path(g_folder); }

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!::mkdtemp(g_folder))
        std::abort();
    setLogSink([](const std::string&) {});
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(folder(), ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const StorePaths paths = StorePaths::of(folder(), "s");
    {
        std::ofstream out(paths.data, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::size_t entries = 0;
    {
        auto s = FrameStore::open(folder(), "s");
        if (!s)
            std::abort(); // a damaged file must still open
        s->forEach([&](std::string_view key, const Value& v) {
            ++entries;
            volatile std::size_t n = key.size() + v.view().size();
            (void)n;
        });
        for (int i = 0; i < 70; ++i)
            s->putText("fuzz", std::to_string(i));
        s->close();
    }
    auto s = FrameStore::open(folder(), "s");
    if (!s || s->getText("fuzz") != "69" || s->size() < entries)
        std::abort();
    s->close();
    return 0;
}
