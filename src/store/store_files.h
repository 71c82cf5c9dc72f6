// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The files of a store and the plain file work around them: names, the lock file, reading frames
// from a buffer, and the few I/O helpers the store uses.

#include "frame_codec.h"

#include <filesystem>
#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct iovec;

namespace qiro::store {

// The data extension of every store file; the compacted copy adds "c".
inline constexpr const char* kDataExtension = "qstore";

struct ScanReport {
    std::size_t frames = 0;
    std::uint64_t stopOffset = 0;
    StopReason reason = StopReason::EndOfFile;
    std::uint64_t fileSize = 0;
};

// Reads frames from `data` in order; `apply` gets each decoded frame.
ScanReport scanFrames(std::string_view data, const std::function<void(DecodedFrame&&, std::uint64_t offset)>& apply,
                      const std::shared_ptr<const void>& owner = nullptr);

struct StorePaths {
    std::filesystem::path data, lock, compact;
    static StorePaths of(const std::filesystem::path& folder, std::string_view name);
};

// Takes the lock file of a store without opening it; nullopt (and a message) when another process
// holds it. The lock is released when the returned object is destroyed.
class LockFile {
public:
    static std::optional<LockFile> acquire(const std::filesystem::path& path, std::string& error);
    LockFile(LockFile&& o) noexcept;
    LockFile& operator=(LockFile&& o) noexcept;
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    ~LockFile();
    void release(bool removeFile);

private:
    explicit LockFile(int fd, std::filesystem::path path) : m_fd(fd), m_path(std::move(path)) { }
    int m_fd = -1;
    std::filesystem::path m_path;
};

using LogSink = std::function<void(const std::string&)>;

// Where console notes (a torn tail cut off, a failed compaction) go; stderr by default.
void setLogSink(LogSink sink);

// Helpers of the store's own files.
void note(const std::string& text); // a console note, through the log sink
std::string errnoText();
std::string lower(std::string_view s);
bool writeAll(int fd, const struct iovec* iov, int count); // every byte, retrying short writes
std::optional<std::size_t> readAll(int fd, std::string& out); // the whole file, then kReadPadding spare bytes
void syncFolder(const std::filesystem::path& folder);

} // namespace qiro::store
