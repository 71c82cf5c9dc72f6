// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store_command.h"

#include "store/frame_store.h"

#include "common/base64.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <unistd.h>

namespace qiro::tool {

namespace {

using Json = nlohmann::ordered_json;

// Turns a stored value into JSON by its type number. Types 1 and 2 look the same in the output,
// since both print the number. An unlisted type keeps its number and its bytes as Base64, so a
// dump still shows it and arbitrary bytes fit into JSON.
Json valueJson(const store::Value& v)
{
    switch (v.type) {
    case 0: return nullptr;
    case 1:
    case 2: return v.number;
    case 3: return v.flag;
    case 4: return std::string(v.view());
    default: return Json {{"type", v.type}, {"raw", tools::toBase64(v.view())}};
    }
}

// Returns the exit code as well, so callers can write "return usage()". The text goes to stderr
// and leaves stdout to the results.
int usage()
{
    std::cerr << "usage: qiro-tool store dump|get|put|verify FOLDER NAME [KEY [VALUE]]\n"
                 "  dump    print every entry as a JSON line {\"key\":...,\"value\":...}\n"
                 "  get     print the value of KEY (an empty line when absent)\n"
                 "  put     write the text VALUE under KEY\n"
                 "  verify  read the file frame by frame and report where and why reading stopped\n";
    return 64;
}

// Returns null on failure, after printing the reason, and sets rc to 2 for a locked store or 1 for
// anything else. On success rc is left untouched.
std::shared_ptr<store::FrameStore> openOrExplain(const std::string& folder, const std::string& name, int& rc)
{
    store::OpenError error;
    auto s = store::FrameStore::open(folder, name, &error);
    if (!s) {
        if (error.kind == store::OpenError::Kind::Locked)
            std::cerr << "qiro-tool: the store \"" << name << "\" in " << folder
                      << " is held by a running Qiro Player; close the player and try again\n";
        else
            std::cerr << "qiro-tool: cannot open the store \"" << name << "\": " << error.message << "\n";
        rc = error.kind == store::OpenError::Kind::Locked ? 2 : 1;
    }
    return s;
}

// Scans the raw file instead of opening it as a FrameStore, and so can tell where reading stops.
// Returns 0 when the scan reached the end of the file, 1 without a file, 2 without the lock and 3
// when the scan stopped for another reason.
int verify(const std::string& folder, const std::string& name)
{
    const auto paths = store::StorePaths::of(folder, name);
    std::string lockError;
    // Checked before the lock, so a mistyped name is reported as a missing file and not as a store
    // in use.
    if (!std::filesystem::exists(paths.data)) {
        std::cerr << "qiro-tool: no store file " << paths.data << "\n";
        return 1;
    }
    // Held until the scan is over, so that no other holder of this lock changes the file while it
    // is read.
    auto lock = store::LockFile::acquire(paths.lock, lockError);
    if (!lock) {
        std::cerr << "qiro-tool: the store \"" << name << "\" in " << folder
                  << " is held by a running Qiro Player; close the player and try again\n";
        return 2;
    }
    std::ifstream in(paths.data, std::ios::binary);
    // Binary mode keeps the reported offsets equal to the bytes on disk. The extra parentheses
    // around the first iterator stop the line from being parsed as a function declaration.
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t live = 0;
    const auto report = store::scanFrames(data, [&](store::DecodedFrame&&, std::uint64_t) { ++live; });
    lock->release(true);
    std::cout << "frames: " << report.frames << "\n"
              << "stopped at byte: " << report.stopOffset << " of " << report.fileSize << "\n"
              << "reason: " << store::stopReasonText(report.reason) << "\n";
    return report.reason == store::StopReason::EndOfFile ? 0 : 3;
}

} // namespace

// Expects the arguments after the word "store", so the verb comes first.
int runStore(const std::vector<std::string>& args)
{
    if (args.size() < 3)
        return usage();
    const std::string& verb = args[0];
    const std::string& folder = args[1];
    const std::string& name = args[2];
    // Set before a store is opened, so notes logged while opening reach stderr too and do not mix
    // with dumped lines.
    store::setLogSink([](const std::string& note) { std::cerr << "qiro-tool: " << note << "\n"; });
    // Stands before every verb because the name goes into the store's paths next.
    if (!store::FrameStore::isValidName(name)) {
        std::cerr << "qiro-tool: \"" << name << "\" is not a store name (a plain file name without a folder)\n";
        return 2;
    }

    if (verb == "verify")
        return verify(folder, name);

    int rc = 0;
    // Each of these verbs needs its exact argument count: 3 for dump, 4 for get, 5 for put. Any
    // other count ends in the usage text.
    if (verb == "dump" && args.size() == 3) {
        auto s = openOrExplain(folder, name, rc);
        if (!s)
            return rc;
        s->forEach([](std::string_view key, const store::Value& v) {
            // Text keys become JSON strings and the others numbers, so the text key 7 prints as
            // "7" and the integer key as 7.
            Json line;
            if (store::isTextKey(key))
                line["key"] = std::string(store::keyText(key));
            else
                line["key"] = store::keyInt(key);
            line["value"] = valueJson(v);
            // An indent of -1 puts the entry on one line, and line breaks inside texts are
            // escaped, so one line is one entry.
            std::cout << line.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
        });
        s->close();
        return 0;
    }
    if (verb == "get" && args.size() == 4) {
        auto s = openOrExplain(folder, name, rc);
        if (!s)
            return rc;
        std::cout << s->getText(args[3]) << "\n";
        s->close();
        return 0;
    }
    if (verb == "put" && args.size() == 5) {
        auto s = openOrExplain(folder, name, rc);
        if (!s)
            return rc;
        // Starts as false, so a callback that never ran counts as a failed write. The callback
        // holds a reference to this local, which is read only after flush and close.
        bool written = false;
        s->putText(args[3], args[4], [&written](bool ok) { written = ok; });
        s->flush();
        s->close();
        if (!written) {
            std::cerr << "qiro-tool: the value could not be written\n";
            return 1;
        }
        return 0;
    }
    // Reached by an unknown verb or a wrong argument count, before any store has been opened.
    return usage();
}

} // namespace qiro::tool
