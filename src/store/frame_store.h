// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// An append-only key-value store in one file of checksummed frames (see frame_codec.h).
//
// Entries live in memory, except large texts (64 KiB and more) once they are in the file: those are
// mapped from the file when asked for, so a cached catalogue list of tens of megabytes costs memory
// only while it is being read. The file is read once when the store opens and appended to
// afterwards. Writes are applied to memory at once and handed to the store's own writer thread,
// which appends them in call order, so a caller never waits for the disk (a 50 MB value included).
// The data file is never cut short under a mapping: clearing and compacting write a new file and
// rename it over the old one, whose mapped pages stay valid.
// A lock file beside the data file keeps a second process out.

#include "frame_codec.h"
#include "store_files.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qiro::store {

struct OpenError {
    enum class Kind { Folder, Locked, Io } kind = Kind::Io;
    std::string message;
};

using Completion = std::function<void(bool ok)>;

class FrameStore : public std::enable_shared_from_this<FrameStore> {
public:
    struct Stats {
        std::size_t liveEntries = 0; // entries in the file (written and not superseded)
        std::size_t obsoleteFrames = 0;
        std::uint64_t fileEnd = 0;
        std::size_t compactions = 0;
    };

    // A name is a plain file name: not empty, not "." or "..", without a path separator or a zero.
    static bool isValidName(std::string_view name);
    // Opens (or returns the already open) store `name` in `folder`. Blocking: reads the whole file.
    // Two threads opening the same store at once share one opening.
    static std::shared_ptr<FrameStore> open(const std::filesystem::path& folder, std::string_view name, OpenError* error = nullptr);

    ~FrameStore();
    FrameStore(const FrameStore&) = delete;
    FrameStore& operator=(const FrameStore&) = delete;

    const std::string& name() const { return m_name; }
    const StorePaths& paths() const { return m_paths; }
    bool isOpen() const;

    std::optional<Value> get(std::string_view key) const;
    // The text of a text value; "" when absent or not text.
    std::string getText(std::string_view key) const;
    SharedBytes getTextShared(std::string_view key) const;
    std::size_t size() const;
    // Visits every live entry (internal key form) under the read lock.
    void forEach(const std::function<void(std::string_view key, const Value&)>& visit) const;

    // Applies the entries to memory now and appends them with one write, after every earlier write.
    // `done` runs on the writer thread once the frames are in the file (true) or the write failed
    // (false: memory and file are as before). Keys longer than 255 bytes are refused (false at once).
    bool putAll(std::vector<std::pair<std::string, Value>> entries, Completion done = {});
    bool put(std::string key, Value value, Completion done = {});
    bool putText(std::string key, std::string text, Completion done = {});
    // Empties memory now and the file in call order.
    void clear(Completion done = {});
    // Blocks until every queued write has reached the file.
    void flush();
    // Flushes, then closes the files and removes the lock file. Later writes are dropped.
    void close();

    Stats stats() const;

    // Compaction thresholds: more than 60 obsolete frames and more than 15% of the live entries.
    static bool shouldCompact(std::size_t obsolete, std::size_t live);

private:
    // An open descriptor, closed with its last user.
    struct ReadFile {
        int fd;
        explicit ReadFile(int f) : fd(f) { }
        ~ReadFile();
        ReadFile(const ReadFile&) = delete;
        ReadFile& operator=(const ReadFile&) = delete;
    };
    // Where a large text's bytes lie in the data file.
    struct FileRef {
        std::uint64_t offset = 0;
        std::uint32_t length = 0;
    };
    struct MemEntry {
        Value value; // without its bytes while `ref` names them
        FileRef ref; // length 0: the bytes are in `value`
        std::uint64_t generation = 0;
    };
    struct PendingWrite {
        enum class Kind { Append, Clear, Barrier } kind = Kind::Append;
        std::vector<std::pair<std::string, Value>> entries;
        std::vector<std::pair<std::uint64_t, std::optional<MemEntry>>> undo; // generation, previous entry
        Completion done;
    };
    struct FrameLoc {
        std::uint64_t offset = 0;
        std::uint32_t length = 0;
    };

    FrameStore(std::string name, StorePaths paths);
    bool load(OpenError* error);
    void writerLoop();
    bool appendFrames(PendingWrite& w);
    void compact();
    bool reopenData();
    void enqueue(PendingWrite w);
    // The value of an entry, its bytes mapped from the file when they lie there (map lock held).
    Value valueOf(const MemEntry& e) const;
    // After the data file was replaced: the reading descriptor and the places of large texts
    // follow the new file (writer thread; takes the map lock).
    void followNewFile();
    bool replaceWithEmptyFile();
    static bool isLarge(const Value& v);

    std::string m_name;
    StorePaths m_paths;

    mutable std::shared_mutex m_mapMutex;
    std::unordered_map<std::string, MemEntry> m_map;
    std::uint64_t m_generation = 0;
    // The data file, read-only, for large texts (under the map lock). Shared with the texts given
    // out, which keep the file they lie in readable after it was replaced.
    std::shared_ptr<const ReadFile> m_readFile;

    // Owned by the writer thread once the store is open.
    int m_fd = -1;
    std::optional<LockFile> m_lock;
    std::unordered_map<std::string, FrameLoc> m_fileIndex;
    std::uint64_t m_end = 0;
    std::size_t m_obsolete = 0;
    std::size_t m_compactions = 0;

    mutable std::mutex m_queueMutex;
    std::condition_variable m_queueCv;
    std::condition_variable m_idleCv;
    std::deque<PendingWrite> m_queue;
    bool m_busy = false;
    bool m_compactAfterWrite = false; // writer thread only
    bool m_stopping = false;
    bool m_closed = false;
    std::thread m_writer;
};

} // namespace qiro::store
