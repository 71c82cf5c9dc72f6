// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qiro::store {

namespace fs = std::filesystem;

namespace {
// Does the POSIX file work beneath a store: builds its paths, takes its lock file, reads a whole
// file into memory, walks the frames in a buffer and writes gathered buffers. I/O failures come
// back to the caller, except that syncing a folder and deleting a lock file fail silently. The log
// sink is the only shared state, and one mutex covers both replacing and calling it.
std::mutex g_logMutex;
LogSink g_logSink;
} // namespace

void note(const std::string& text)
{
    // The sink runs with this mutex held, so it must not call note or setLogSink itself.
    std::lock_guard lock(g_logMutex);
    if (g_logSink)
        g_logSink(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

std::string errnoText() { return std::strerror(errno); }

// Changes ASCII letters only; the bytes of other UTF-8 characters pass through.
std::string lower(std::string_view s)
{
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool writeAll(int fd, const struct iovec* iov, int count)
{
    // A copy, because a short write moves the start of a buffer. With buffers of 10 and 20 bytes
    // and 14 written, the first is skipped and the second goes on at byte 4 with 16 left.
    std::vector<struct iovec> v(iov, iov + count);
    std::size_t idx = 0;
    while (idx < v.size()) {
        const int n = static_cast<int>(std::min<std::size_t>(v.size() - idx, IOV_MAX));
        const ssize_t w = ::writev(fd, v.data() + idx, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        auto left = static_cast<std::size_t>(w);
        while (idx < v.size() && left >= v[idx].iov_len) {
            left -= v[idx].iov_len;
            ++idx;
        }
        if (idx < v.size() && left > 0) {
            v[idx].iov_base = static_cast<char*>(v[idx].iov_base) + left;
            v[idx].iov_len -= left;
        }
    }
    return true;
}

std::optional<std::size_t> readAll(int fd, std::string& out)
{
    struct stat st { };
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    const auto size = static_cast<std::size_t>(st.st_size);
    out.resize(size + kReadPadding);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t r = ::pread(fd, out.data() + got, size - got, static_cast<off_t>(got));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        // The file became shorter after fstat, so the returned count, not the size of `out`, tells
        // how much is file data.
        if (r == 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    return got;
}

void syncFolder(const fs::path& folder)
{
    const int d = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
}

void setLogSink(LogSink sink)
{
    std::lock_guard lock(g_logMutex);
    g_logSink = std::move(sink);
}

StorePaths StorePaths::of(const fs::path& folder, std::string_view name)
{
    // Names that differ only in ASCII case share their files: "Movies" gives movies.qstore,
    // movies.lock and movies.qstorec.
    const std::string n = lower(name);
    StorePaths p;
    p.data = folder / (n + "." + kDataExtension);
    p.lock = folder / (n + ".lock");
    p.compact = folder / (n + "." + kDataExtension + "c");
    return p;
}

ScanReport scanFrames(std::string_view data, const std::function<void(DecodedFrame&&, std::uint64_t)>& apply,
                      const std::shared_ptr<const void>& owner)
{
    ScanReport report;
    report.fileSize = data.size();
    std::size_t offset = 0;
    while (offset < data.size()) {
        StopReason reason = StopReason::EndOfFile;
        auto frame = decodeFrame(data, offset, reason, owner);
        if (!frame) {
            report.reason = reason;
            break;
        }
        // Taken first, since `apply` may move the frame's contents away.
        const std::uint32_t len = frame->length;
        apply(std::move(*frame), offset);
        ++report.frames;
        offset += len;
    }
    // The end of the last good frame: after frames of 40 and 60 bytes and then a bad one, this is
    // 100.
    report.stopOffset = offset;
    return report;
}

std::optional<LockFile> LockFile::acquire(const fs::path& path, std::string& error)
{
    // Close-on-exec keeps a started program from inheriting the descriptor, which would hold the
    // lock beyond this process.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create lock file " + path.string() + ": " + errnoText();
        return std::nullopt;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        error = held ? "the store is in use by another running program (" + path.string() + " is locked)"
                     : "cannot lock " + path.string() + ": " + errnoText();
        ::close(fd);
        return std::nullopt;
    }
    return LockFile(fd, path);
}

// The source is left with -1, so its destructor doesn't close the descriptor now owned here.
LockFile::LockFile(LockFile&& o) noexcept : m_fd(std::exchange(o.m_fd, -1)), m_path(std::move(o.m_path)) { }

LockFile& LockFile::operator=(LockFile&& o) noexcept
{
    if (this != &o) {
        release(false);
        m_fd = std::exchange(o.m_fd, -1);
        m_path = std::move(o.m_path);
    }
    return *this;
}

LockFile::~LockFile() { release(false); }

void LockFile::release(bool removeFile)
{
    // Makes a second release, or one on a moved-from object, do nothing.
    if (m_fd < 0)
        return;
    if (removeFile) {
        std::error_code ec;
        fs::remove(m_path, ec);
    }
    ::close(m_fd);
    m_fd = -1;
}

} // namespace qiro::store
