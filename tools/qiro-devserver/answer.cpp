// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "answer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <thread>
#include <vector>

namespace devserver {

namespace {

// A file is read and sent in pieces of this size: a player's first bytes leave at once, however
// large the clip.
constexpr std::size_t kFilePiece = 64 * 1024;

// Where a body's bytes come from.
class Source {
public:
    virtual ~Source() = default;
    virtual std::size_t size() const = 0;
    // Sends between one and `length` bytes from `offset`; false when the connection or the disk failed.
    virtual bool write(std::size_t offset, std::size_t length, httplib::DataSink& sink) = 0;
};

class TextSource final : public Source {
public:
    explicit TextSource(std::string text) : m_text(std::move(text)) { }
    std::size_t size() const override { return m_text.size(); }
    bool write(std::size_t offset, std::size_t length, httplib::DataSink& sink) override
    {
        return sink.write(m_text.data() + offset, length);
    }

private:
    std::string m_text;
};

class FileSource final : public Source {
public:
    static std::shared_ptr<FileSource> open(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        struct stat st { };
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return nullptr;
        }
        return std::shared_ptr<FileSource>(new FileSource(fd, static_cast<std::size_t>(st.st_size)));
    }
    ~FileSource() override { ::close(m_fd); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::size_t size() const override { return m_size; }
    bool write(std::size_t offset, std::size_t length, httplib::DataSink& sink) override
    {
        m_piece.resize(kFilePiece);
        length = std::min(length, kFilePiece);
        ssize_t n = 0;
        do
            n = ::pread(m_fd, m_piece.data(), length, static_cast<off_t>(offset));
        while (n < 0 && errno == EINTR);
        // A file that shrank while it was sent ends the answer short, as a real server's would.
        return n > 0 && sink.write(m_piece.data(), static_cast<std::size_t>(n));
    }

private:
    FileSource(int fd, std::size_t size) : m_fd(fd), m_size(size) { }

    int m_fd;
    std::size_t m_size;
    std::vector<char> m_piece; // one answer is sent by one thread
};

// The ranges a request asks for, fitted to a body of `size` bytes as a real server reads them: a
// suffix range counts from the end, an end past the body is the body's end, a range that starts
// past it is left out. False when none is left (the answer is 416).
bool fitRanges(httplib::Ranges& ranges, std::size_t size)
{
    const auto n = static_cast<ssize_t>(size);
    httplib::Ranges kept;
    for (auto [first, last] : ranges) {
        if (first == -1) {
            if (last <= 0)
                continue;
            first = std::max<ssize_t>(0, n - last);
            last = n - 1;
        }
        if (first >= n)
            continue;
        if (last == -1 || last >= n)
            last = n - 1;
        kept.emplace_back(first, last);
    }
    ranges = std::move(kept);
    return !ranges.empty();
}

void sendSource(const httplib::Request* req, httplib::Response& res, std::shared_ptr<Source> source, std::string type)
{
    const Spoil s = spoil();
    if (s.wrongType)
        type = "text/html";
    std::size_t size = source->size();
    if (size == 0) {
        res.set_content(std::string(), type); // a provider of no bytes never finishes its answer
        return;
    }
    if (s.cut == Spoil::Cut::Truncate)
        size = std::max<std::size_t>(1, size / 2);
    const std::size_t stallAt = s.cut == Spoil::Cut::Stall ? std::max<std::size_t>(1, size / 2) : size;
    auto provide = [source, size, stallAt, s](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        if (offset >= stallAt) {
            std::this_thread::sleep_for(s.stall);
            return false; // the connection is dropped
        }
        length = std::min({length, stallAt - offset, size - offset});
        if (s.byteDelay.count() > 0) {
            std::this_thread::sleep_for(s.byteDelay);
            length = 1;
        }
        return source->write(offset, length, sink);
    };
    if (s.unsized) {
        // A live stream's server knows no length and takes no ranges: the whole body, then the end
        // of the connection.
        if (res.status == -1)
            res.status = 200;
        res.set_content_provider(type, [provide, size](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= size) {
                sink.done();
                return true;
            }
            return provide(offset, size - offset, sink);
        });
        return;
    }
    if (req) {
        res.set_header("Accept-Ranges", "bytes");
        // httplib cuts the answer to the request's ranges after the handler, from the request it
        // hands the handler as const; its own arithmetic trusts the ranges to fit the body.
        auto& ranges = const_cast<httplib::Request*>(req)->ranges;
        if (!ranges.empty() && !fitRanges(ranges, size)) {
            res.status = 416;
            res.set_header("Content-Range", "bytes */" + std::to_string(size));
            return;
        }
    }
    res.set_content_provider(size, type, provide);
}

} // namespace

Spoil& spoil()
{
    thread_local Spoil s;
    return s;
}

// Bodies are sent with their length through a content provider: httplib compresses plain bodies
// for clients that accept gzip (the player does), which takes seconds on a catalogue of 30 MB.
void send(httplib::Response& res, std::string body, std::string type)
{
    sendSource(nullptr, res, std::make_shared<TextSource>(std::move(body)), std::move(type));
}

bool sendFile(const httplib::Request& req, httplib::Response& res, const std::string& path, std::string type)
{
    auto file = FileSource::open(path);
    if (!file)
        return false;
    sendSource(&req, res, std::move(file), std::move(type));
    return true;
}

void sendEndless(httplib::Response& res)
{
    static const std::string items = [] {
        std::string s;
        while (s.size() < 64 * 1024)
            s += R"({"num":1,"name":"Endless","stream_id":1},)";
        return s;
    }();
    res.set_content_provider("application/json", [](std::size_t offset, httplib::DataSink& sink) {
        if (offset == 0 && !sink.write("[", 1))
            return false;
        return sink.write(items.data(), items.size());
    });
}

} // namespace devserver
