// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frame_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace qiro::store {

namespace fs = std::filesystem;

namespace {

// One opening at a time per store path; finished stores are found again while they stay open.
struct Slot {
    std::mutex mutex;
    std::weak_ptr<FrameStore> store;
};
std::mutex g_registryMutex;
std::unordered_map<std::string, std::shared_ptr<Slot>> g_registry;

// A read-only mapping, unmapped with its last user; it keeps its file open to be read directly.
struct Mapping {
    void* base;
    std::size_t size;
    std::shared_ptr<const void> file;
    Mapping(void* b, std::size_t n, std::shared_ptr<const void> f) : base(b), size(n), file(std::move(f)) { }
    ~Mapping() { ::munmap(base, size); }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
};

std::size_t pageSize()
{
    static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

SharedBytes readRange(int fd, std::uint64_t offset, std::uint32_t length)
{
    std::string s(length, '\0');
    std::size_t done = 0;
    while (done < length) {
        const ssize_t r = ::pread(fd, s.data() + done, length - done, static_cast<off_t>(offset + done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return {};
        done += static_cast<std::size_t>(r);
    }
    return SharedBytes::take(std::move(s));
}

// `length` bytes of the file from `offset`, mapped, followed by at least kReadPadding readable
// bytes: the file's pages are laid over a zeroed anonymous range one padding longer, so reading
// past the text never runs past the mapping, even at the end of the file. Read into memory
// instead when the mapping cannot be made.
SharedBytes mapRange(int fd, std::shared_ptr<const void> file, std::uint64_t offset, std::uint32_t length)
{
    const std::uint64_t start = offset / pageSize() * pageSize();
    const std::size_t delta = static_cast<std::size_t>(offset - start);
    const std::size_t filePart = roundUp(delta + length, pageSize());
    const std::size_t total = roundUp(delta + length + kReadPadding, pageSize());
    void* base = ::mmap(nullptr, total, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        return readRange(fd, offset, length);
    if (::mmap(base, filePart, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, static_cast<off_t>(start)) == MAP_FAILED) {
        ::munmap(base, total);
        return readRange(fd, offset, length);
    }
    SharedBytes b;
    b.owner = std::make_shared<Mapping>(base, total, std::move(file));
    b.view = std::string_view(static_cast<const char*>(base) + delta, length);
    b.fd = fd;
    b.fileOffset = offset;
    return b;
}

} // namespace

bool FrameStore::shouldCompact(std::size_t obsolete, std::size_t live)
{
    return obsolete > 60 && static_cast<double>(obsolete) / static_cast<double>(live) > 0.15;
}

FrameStore::FrameStore(std::string name, StorePaths paths) : m_name(std::move(name)), m_paths(std::move(paths)) { }

FrameStore::~FrameStore() { close(); }

FrameStore::ReadFile::~ReadFile() { ::close(fd); }

bool FrameStore::isValidName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::shared_ptr<FrameStore> FrameStore::open(const fs::path& folder, std::string_view name, OpenError* error)
{
    // A store's name becomes a file name in `folder`, and names can come from outside (a playlist
    // id): one that could name a file elsewhere is refused.
    if (!isValidName(name)) {
        if (error)
            *error = {OpenError::Kind::Io, "not a valid store name: \"" + std::string(name) + "\""};
        return nullptr;
    }
    const StorePaths paths = StorePaths::of(folder, name);
    std::shared_ptr<Slot> slot;
    {
        std::lock_guard lock(g_registryMutex);
        auto& s = g_registry[fs::absolute(paths.data).lexically_normal().string()];
        if (!s)
            s = std::make_shared<Slot>();
        slot = s;
    }
    std::lock_guard slotLock(slot->mutex);
    if (auto existing = slot->store.lock(); existing && existing->isOpen())
        return existing;

    std::error_code ec;
    if (!fs::exists(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) {
            if (error)
                *error = {OpenError::Kind::Folder, "cannot create folder " + folder.string() + ": " + ec.message()};
            return nullptr;
        }
        // Store files hold the device key and account passwords: keep them to the owner.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    }

    std::shared_ptr<FrameStore> store(new FrameStore(lower(name), paths));
    if (!store->load(error))
        return nullptr;
    slot->store = store;
    return store;
}

bool FrameStore::load(OpenError* error)
{
    auto fail = [&](OpenError::Kind kind, std::string message) {
        if (error)
            *error = {kind, std::move(message)};
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        m_lock.reset();
        return false;
    };

    std::string lockError;
    m_lock = LockFile::acquire(m_paths.lock, lockError);
    if (!m_lock)
        return fail(OpenError::Kind::Locked, lockError);

    // Finish or discard an interrupted compaction. The lock is taken first so that a running
    // compaction of another process is never disturbed.
    std::error_code ec;
    const bool hasData = fs::exists(m_paths.data, ec);
    if (hasData) {
        fs::remove(m_paths.compact, ec);
    } else if (fs::exists(m_paths.compact, ec)) {
        fs::rename(m_paths.compact, m_paths.data, ec);
        if (ec)
            return fail(OpenError::Kind::Io, "cannot restore " + m_paths.data.string() + ": " + ec.message());
    }

    m_fd = ::open(m_paths.data.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return fail(OpenError::Kind::Io, "cannot open " + m_paths.data.string() + ": " + errnoText());

    // The file is mapped for the scan (its large texts are then left in the file, see below), so
    // opening a store of tens of megabytes leaves no copy of it in the heap.
    struct stat st { };
    if (::fstat(m_fd, &st) != 0)
        return fail(OpenError::Kind::Io, "cannot read " + m_paths.data.string() + ": " + errnoText());
    std::shared_ptr<const void> buffer;
    std::string_view data;
    if (st.st_size > 0) {
        const auto size = static_cast<std::size_t>(st.st_size);
        void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, m_fd, 0);
        if (p != MAP_FAILED) {
            buffer = std::make_shared<Mapping>(p, size, nullptr);
            data = std::string_view(static_cast<const char*>(p), size);
        } else {
            auto copy = std::make_shared<std::string>();
            const auto length = readAll(m_fd, *copy);
            if (!length)
                return fail(OpenError::Kind::Io, "cannot read " + m_paths.data.string() + ": " + errnoText());
            data = std::string_view(copy->data(), *length);
            buffer = std::move(copy);
        }
    }

    m_map.reserve(1024);
    m_fileIndex.reserve(1024);
    const ScanReport report = scanFrames(
        data,
        [this](DecodedFrame&& f, std::uint64_t offset) {
            if (f.value) {
                auto [it, inserted] = m_fileIndex.try_emplace(f.key, FrameLoc {offset, f.length});
                if (!inserted) {
                    it->second = FrameLoc {offset, f.length};
                    ++m_obsolete;
                }
                m_map.insert_or_assign(std::move(f.key), MemEntry {std::move(*f.value), {}, 0});
            } else {
                if (m_fileIndex.erase(f.key) > 0)
                    ++m_obsolete;
                m_map.erase(f.key);
            }
        },
        buffer);
    if (report.reason != StopReason::EndOfFile) {
        note("store " + m_name + ": " + stopReasonText(report.reason) + " at byte " + std::to_string(report.stopOffset) + " of "
             + std::to_string(report.fileSize) + "; the rest of the file is dropped");
        if (::ftruncate(m_fd, static_cast<off_t>(report.stopOffset)) != 0)
            return fail(OpenError::Kind::Io, "cannot truncate " + m_paths.data.string() + ": " + errnoText());
    }
    m_end = report.stopOffset;
    const int readFd = ::open(m_paths.data.c_str(), O_RDONLY | O_CLOEXEC);
    if (readFd < 0)
        return fail(OpenError::Kind::Io, "cannot open " + m_paths.data.string() + ": " + errnoText());
    m_readFile = std::make_shared<const ReadFile>(readFd);
    // Large texts stay in the file; any other value read from the mapping gets bytes of its own.
    for (auto& [key, e] : m_map) {
        if (e.value.bytes.owner != buffer || !buffer)
            continue;
        if (isLarge(e.value)) {
            const FrameLoc loc = m_fileIndex.at(key);
            e.ref = FileRef {loc.offset + loc.length - 4 - e.value.bytes.size(), static_cast<std::uint32_t>(e.value.bytes.size())};
            e.value.bytes = {};
        } else {
            e.value.bytes = SharedBytes::take(e.value.bytes.str());
        }
    }
    m_writer = std::thread([this] { writerLoop(); });
    return true;
}

bool FrameStore::isLarge(const Value& v) { return v.isText() && v.bytes.size() >= kLargeValueBytes; }

Value FrameStore::valueOf(const MemEntry& e) const
{
    if (e.ref.length == 0)
        return e.value;
    Value v = e.value;
    v.bytes = mapRange(m_readFile->fd, m_readFile, e.ref.offset, e.ref.length);
    return v;
}

void FrameStore::followNewFile()
{
    std::unique_lock lock(m_mapMutex);
    const int readFd = ::open(m_paths.data.c_str(), O_RDONLY | O_CLOEXEC);
    m_readFile = readFd >= 0 ? std::make_shared<const ReadFile>(readFd) : nullptr;
    for (auto& [key, e] : m_map) {
        if (e.ref.length == 0)
            continue;
        const auto it = m_fileIndex.find(key);
        if (!m_readFile || it == m_fileIndex.end()) {
            // Cannot happen while the file and the index agree; keep the entry readable anyway.
            e.value.bytes = {};
            e.ref = {};
            continue;
        }
        e.ref.offset = it->second.offset + it->second.length - 4 - e.ref.length;
    }
}

bool FrameStore::isOpen() const
{
    std::lock_guard lock(m_queueMutex);
    return !m_closed;
}

std::optional<Value> FrameStore::get(std::string_view key) const
{
    const std::string k = textKey(key);
    std::shared_lock lock(m_mapMutex);
    const auto it = m_map.find(k);
    if (it == m_map.end())
        return std::nullopt;
    return valueOf(it->second);
}

std::string FrameStore::getText(std::string_view key) const { return getTextShared(key).str(); }

SharedBytes FrameStore::getTextShared(std::string_view key) const
{
    const std::string k = textKey(key);
    std::shared_lock lock(m_mapMutex);
    const auto it = m_map.find(k);
    if (it == m_map.end() || !it->second.value.isText())
        return {};
    return valueOf(it->second).bytes;
}

std::size_t FrameStore::size() const
{
    std::shared_lock lock(m_mapMutex);
    return m_map.size();
}

void FrameStore::forEach(const std::function<void(std::string_view, const Value&)>& visit) const
{
    std::shared_lock lock(m_mapMutex);
    for (const auto& [k, e] : m_map)
        visit(k, valueOf(e));
}

bool FrameStore::put(std::string key, Value value, Completion done)
{
    std::vector<std::pair<std::string, Value>> v;
    v.emplace_back(std::move(key), std::move(value));
    return putAll(std::move(v), std::move(done));
}

bool FrameStore::putText(std::string key, std::string text, Completion done)
{
    return put(std::move(key), Value::text(std::move(text)), std::move(done));
}

bool FrameStore::putAll(std::vector<std::pair<std::string, Value>> entries, Completion done)
{
    for (const auto& [k, v] : entries) {
        if (k.size() > 255) {
            if (done)
                done(false);
            return false;
        }
    }
    {
        std::lock_guard lock(m_queueMutex);
        if (m_closed) {
            if (done)
                done(false);
            return false;
        }
    }
    PendingWrite w;
    w.kind = PendingWrite::Kind::Append;
    w.done = std::move(done);
    {
        std::unique_lock lock(m_mapMutex);
        for (auto& [k, v] : entries) {
            std::string ik = textKey(k);
            const std::uint64_t gen = ++m_generation;
            auto it = m_map.find(ik);
            std::optional<MemEntry> previous;
            if (it != m_map.end()) {
                previous = it->second;
                it->second = MemEntry {v, {}, gen};
            } else {
                m_map.emplace(ik, MemEntry {v, {}, gen});
            }
            w.undo.emplace_back(gen, std::move(previous));
            w.entries.emplace_back(std::move(ik), std::move(v));
        }
    }
    enqueue(std::move(w));
    return true;
}

void FrameStore::clear(Completion done)
{
    {
        std::lock_guard lock(m_queueMutex);
        if (m_closed) {
            if (done)
                done(false);
            return;
        }
    }
    {
        std::unique_lock lock(m_mapMutex);
        m_map.clear();
    }
    PendingWrite w;
    w.kind = PendingWrite::Kind::Clear;
    w.done = std::move(done);
    enqueue(std::move(w));
}

void FrameStore::enqueue(PendingWrite w)
{
    {
        std::lock_guard lock(m_queueMutex);
        m_queue.push_back(std::move(w));
    }
    m_queueCv.notify_one();
}

void FrameStore::flush()
{
    std::unique_lock lock(m_queueMutex);
    m_idleCv.wait(lock, [this] { return (m_queue.empty() && !m_busy) || !m_writer.joinable(); });
}

void FrameStore::close()
{
    {
        std::lock_guard lock(m_queueMutex);
        if (m_closed)
            return;
        m_closed = true;
        m_stopping = true;
    }
    m_queueCv.notify_all();
    if (m_writer.joinable())
        m_writer.join();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    // The reading descriptor stays open (until the store is destroyed): a closed store still
    // answers reads, and its large texts are in the file it names, even if another process
    // replaces that file later.
    if (m_lock)
        m_lock->release(true);
    m_lock.reset();
}

FrameStore::Stats FrameStore::stats() const
{
    std::lock_guard lock(m_queueMutex);
    Stats s;
    s.liveEntries = m_fileIndex.size();
    s.obsoleteFrames = m_obsolete;
    s.fileEnd = m_end;
    s.compactions = m_compactions;
    return s;
}

void FrameStore::writerLoop()
{
    for (;;) {
        PendingWrite w;
        {
            std::unique_lock lock(m_queueMutex);
            m_queueCv.wait(lock, [this] { return !m_queue.empty() || m_stopping; });
            if (m_queue.empty()) {
                m_idleCv.notify_all();
                return; // stopping, and every write is done
            }
            w = std::move(m_queue.front());
            m_queue.pop_front();
            m_busy = true;
        }
        bool ok = true;
        if (w.kind == PendingWrite::Kind::Append) {
            ok = appendFrames(w);
        } else if (w.kind == PendingWrite::Kind::Clear) {
            ok = replaceWithEmptyFile();
            if (ok) {
                {
                    std::lock_guard lock(m_queueMutex);
                    m_end = 0;
                    m_fileIndex.clear();
                    m_obsolete = 0;
                }
                followNewFile();
            }
        }
        // The write's values are let go before its caller hears of it: a caller may then take the
        // bytes it wrote as its own alone.
        Completion done = std::move(w.done);
        w = {};
        if (done)
            done(ok);
        if (m_compactAfterWrite) {
            m_compactAfterWrite = false;
            compact();
        }
        {
            std::lock_guard lock(m_queueMutex);
            m_busy = false;
            if (m_queue.empty())
                m_idleCv.notify_all();
        }
    }
}

bool FrameStore::appendFrames(PendingWrite& w)
{
    std::vector<FrameParts> parts;
    parts.reserve(w.entries.size());
    // Small parts of all frames go into one buffer; large values are written from where they lie.
    std::string buffer;
    buffer.reserve(4096);
    struct Piece {
        bool inBuffer;
        std::size_t offset, length;
        const char* external;
    };
    std::vector<Piece> pieces;
    for (auto& [k, v] : w.entries) {
        parts.push_back(encodeFrame(k, &v));
        FrameParts& p = parts.back();
        const std::size_t headAt = buffer.size();
        buffer.append(p.head);
        if (p.payload.size() <= 4096) {
            buffer.append(p.payload);
            pieces.push_back({true, headAt, buffer.size() - headAt, nullptr});
        } else {
            pieces.push_back({true, headAt, p.head.size(), nullptr});
            pieces.push_back({false, 0, p.payload.size(), p.payload.data()});
        }
        const std::size_t crcAt = buffer.size();
        putU32(buffer, p.crc);
        if (pieces.back().inBuffer && pieces.back().offset + pieces.back().length == crcAt)
            pieces.back().length += 4;
        else
            pieces.push_back({true, crcAt, 4, nullptr});
    }
    std::vector<struct iovec> iov;
    iov.reserve(pieces.size());
    for (const auto& pc : pieces) {
        const char* base = pc.inBuffer ? buffer.data() + pc.offset : pc.external;
        iov.push_back({const_cast<char*>(base), pc.length});
    }

    if (!writeAll(m_fd, iov.data(), static_cast<int>(iov.size()))) {
        note("store " + m_name + ": write failed: " + errnoText());
        // Leave the file as it was before the call and take the entries back out of memory,
        // unless a later write has replaced them meanwhile.
        [[maybe_unused]] int r = ::ftruncate(m_fd, static_cast<off_t>(m_end));
        std::unique_lock lock(m_mapMutex);
        for (std::size_t i = 0; i < w.entries.size(); ++i) {
            const auto& key = w.entries[i].first;
            auto it = m_map.find(key);
            if (it == m_map.end() || it->second.generation != w.undo[i].first)
                continue;
            if (w.undo[i].second) {
                it->second = *w.undo[i].second;
                it->second.generation = 0;
            } else {
                m_map.erase(it);
            }
        }
        return false;
    }

    bool compactNow = false;
    std::vector<std::pair<std::size_t, FileRef>> inFile; // large texts now in the file
    {
        std::lock_guard lock(m_queueMutex);
        for (std::size_t i = 0; i < w.entries.size(); ++i) {
            const FrameLoc loc {m_end, parts[i].length};
            auto [it, inserted] = m_fileIndex.try_emplace(w.entries[i].first, loc);
            if (!inserted) {
                it->second = loc;
                ++m_obsolete;
            }
            m_end += parts[i].length;
            if (isLarge(w.entries[i].second)) {
                const auto n = static_cast<std::uint32_t>(w.entries[i].second.bytes.size());
                inFile.emplace_back(i, FileRef {m_end - 4 - n, n});
            }
        }
        compactNow = shouldCompact(m_obsolete, m_fileIndex.size());
    }
    if (!inFile.empty()) {
        // The memory copy of a large text goes once it is in the file, unless a later write
        // has replaced the entry meanwhile.
        std::unique_lock lock(m_mapMutex);
        for (const auto& [i, ref] : inFile) {
            auto it = m_map.find(w.entries[i].first);
            if (it == m_map.end() || it->second.generation != w.undo[i].first)
                continue;
            it->second.ref = ref;
            it->second.value.bytes = {};
        }
    }
    // Compacted after the caller has been told the write is done: a caller that waits for its
    // large text to be in the file need not wait for the whole file to be copied and synced too.
    m_compactAfterWrite = compactNow;
    return true;
}

bool FrameStore::reopenData()
{
    m_fd = ::open(m_paths.data.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    return m_fd >= 0;
}

void FrameStore::compact()
{
    std::vector<std::pair<std::string, FrameLoc>> live;
    {
        std::lock_guard lock(m_queueMutex);
        live.assign(m_fileIndex.begin(), m_fileIndex.end());
    }
    std::sort(live.begin(), live.end(), [](const auto& a, const auto& b) { return a.second.offset < b.second.offset; });

    const int out = ::open(m_paths.compact.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) {
        note("store " + m_name + ": compaction skipped: " + errnoText());
        return;
    }
    auto abandon = [&](const std::string& why) {
        ::close(out);
        std::error_code ec;
        fs::remove(m_paths.compact, ec);
        note("store " + m_name + ": compaction failed: " + why);
    };

    constexpr std::size_t kChunk = 64000;
    std::string chunk(kChunk, '\0');
    std::uint64_t newEnd = 0;
    for (const auto& [key, loc] : live) {
        std::uint64_t done = 0;
        while (done < loc.length) {
            const std::size_t want = std::min<std::uint64_t>(kChunk, loc.length - done);
            const ssize_t r = ::pread(m_fd, chunk.data(), want, static_cast<off_t>(loc.offset + done));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                return abandon(r == 0 ? "unexpected end of file" : errnoText());
            struct iovec v {
                chunk.data(), static_cast<std::size_t>(r)
            };
            if (!writeAll(out, &v, 1))
                return abandon(errnoText());
            done += static_cast<std::uint64_t>(r);
        }
        newEnd += loc.length;
    }
    // The copy must be on disk before it replaces the data file: a power loss after the rename
    // would otherwise leave an empty or partial store.
    if (::fsync(out) != 0)
        return abandon(errnoText());
    ::close(out);
    ::close(m_fd);
    m_fd = -1;
    std::error_code ec;
    fs::rename(m_paths.compact, m_paths.data, ec);
    if (ec)
        note("store " + m_name + ": compaction rename failed: " + ec.message());
    syncFolder(m_paths.data.parent_path());
    if (!reopenData()) {
        note("store " + m_name + ": cannot reopen after compaction: " + errnoText());
        return;
    }
    if (ec)
        return; // the old data file is still in place and still valid

    std::unique_lock lock(m_queueMutex);
    std::uint64_t offset = 0;
    for (const auto& [key, loc] : live) {
        m_fileIndex[key] = FrameLoc {offset, loc.length};
        offset += loc.length;
    }
    m_end = newEnd;
    m_obsolete = 0;
    ++m_compactions;
    lock.unlock();
    followNewFile();
}

bool FrameStore::replaceWithEmptyFile()
{
    // A new empty file renamed over the data file: texts mapped from the old one stay readable.
    const int out = ::open(m_paths.compact.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) {
        note("store " + m_name + ": cannot clear: " + errnoText());
        return false;
    }
    ::close(out);
    std::error_code ec;
    fs::rename(m_paths.compact, m_paths.data, ec);
    if (ec) {
        fs::remove(m_paths.compact, ec);
        note("store " + m_name + ": cannot clear: " + ec.message());
        return false;
    }
    syncFolder(m_paths.data.parent_path());
    ::close(m_fd);
    if (!reopenData()) {
        note("store " + m_name + ": cannot reopen after clearing: " + errnoText());
        return false;
    }
    return true;
}

} // namespace qiro::store
