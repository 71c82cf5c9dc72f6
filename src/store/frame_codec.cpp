// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frame_codec.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <zlib.h>

namespace qiro::store {

namespace {

// Turns store keys and values into checksummed binary frames and back. Encoding works out the
// whole frame's size first, since the length leads the frame, then builds a head and leaves text
// or raw bytes as a view beside it. Decoding checks length, then checksum, then key and value, and
// gives up at the first part that does not fit. Numbers are written byte by byte, lowest first, so
// the format does not depend on the host's byte order. Payload bytes are shared through an owner
// pointer, which lets large values be passed on without copying.
std::uint32_t crcOf(std::uint32_t crc, std::string_view bytes)
{
    // zlib takes a uInt length; feed huge buffers in slices.
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    // An empty view skips the loop and leaves crc as it was. This matters for a frame without
    // payload: zlib answers a null pointer with its start value 0, which would lose the head's
    // checksum.
    while (left > 0) {
        const auto n = static_cast<uInt>(std::min<std::size_t>(left, 1u << 30));
        crc = static_cast<std::uint32_t>(::crc32(crc, reinterpret_cast<const Bytef*>(p), n));
        p += n;
        left -= n;
    }
    return crc;
}

double getF64(const char* p)
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | static_cast<unsigned char>(p[i]);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

void putF64(std::string& out, double d)
{
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
}

} // namespace

// Takes the length before the padding is added, so the view shows only the caller's bytes. The
// view is made from the string already in shared ownership, whose buffer stays put from then on.
// An empty string still gets an owner, so the result tests true.
SharedBytes SharedBytes::take(std::string s)
{
    const std::size_t n = s.size();
    s.resize(n + kReadPadding);
    auto owned = std::make_shared<const std::string>(std::move(s));
    SharedBytes b;
    b.view = std::string_view(owned->data(), n);
    b.owner = std::move(owned);
    return b;
}

void SharedBytes::prefault() const
{
    if (view.size() < kLargeValueBytes)
        return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // madvise wants a page-aligned start, so the address is rounded down: with 4096-byte pages,
    // 0x1234 becomes 0x1000.
    const auto begin = reinterpret_cast<std::uintptr_t>(view.data()) / page * page;
    const auto end = reinterpret_cast<std::uintptr_t>(view.data()) + view.size();
    // Heap memory is already mapped and the call then costs next to nothing; an older kernel
    // without this advice refuses it, and the pages fault in as they are read.
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_READ);
}

void SharedBytes::copyOut(std::size_t pos, std::size_t n, char* out) const
{
    std::size_t done = 0;
    if (fd >= 0) {
        while (done < n) {
            const ssize_t r = ::pread(fd, out + done, n - done, static_cast<off_t>(fileOffset + pos + done));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                break; // the mapping still holds the bytes: read the rest from there
            done += static_cast<std::size_t>(r);
        }
    }
    // Copies whatever pread did not deliver: everything when there is no file, nothing when the
    // loop reached n.
    std::memcpy(out + done, view.data() + pos + done, n - done);
}

Value Value::text(std::string s) { return text(SharedBytes::take(std::move(s))); }

Value Value::text(SharedBytes s)
{
    Value v;
    v.type = static_cast<std::uint8_t>(ValueType::Text);
    v.bytes = std::move(s);
    return v;
}

std::string textKey(std::string_view key)
{
    std::string k;
    k.reserve(key.size() + 1);
    k.push_back('\x01');
    k.append(key);
    return k;
}

std::string intKey(std::uint32_t key)
{
    std::string k(1, '\x00');
    putU32(k, key);
    return k;
}

bool isTextKey(std::string_view internalKey) { return !internalKey.empty() && internalKey[0] == '\x01'; }

// Drops the tag byte. The result points into internalKey, and an empty key makes substr throw.
std::string_view keyText(std::string_view internalKey) { return internalKey.substr(1); }

// A key too short to hold four bytes gives 0, the same as a real key 0. The tag is not looked at,
// so callers check isTextKey first.
std::uint32_t keyInt(std::string_view internalKey) { return internalKey.size() >= 5 ? getU32(internalKey.data() + 1) : 0; }

const char* stopReasonText(StopReason r)
{
    switch (r) {
    case StopReason::EndOfFile: return "end of file";
    case StopReason::ShortLength: return "short length";
    case StopReason::BadLength: return "bad length";
    case StopReason::CrcMismatch: return "CRC mismatch";
    case StopReason::BadFrame: return "bad frame";
    }
    return "unknown";
}

void putU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

std::uint32_t getU32(const char* p)
{
    // Each byte goes through unsigned char, or a byte of 0x80 and above could be sign-extended and
    // overwrite the higher bits. Four bytes must be readable at p.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) | static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8
        | static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16
        | static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24;
}

std::optional<DecodedFrame> decodeFrame(std::string_view data, std::size_t offset, StopReason& reason,
                                        const std::shared_ptr<const void>& owner)
{
    auto bytesOf = [&owner](const char* p, std::size_t n) {
        // Borrowed values carry the caller's owner, by which FrameStore::load later recognises
        // them.
        if (owner && n >= kLargeValueBytes)
            return SharedBytes {owner, std::string_view(p, n)};
        return SharedBytes::take(std::string(p, n));
    };
    // The offset must not exceed data.size(), or this subtraction wraps around.
    const std::size_t left = data.size() - offset;
    if (left < 4) {
        reason = StopReason::ShortLength;
        return std::nullopt;
    }
    const char* f = data.data() + offset;
    const std::uint32_t len = getU32(f);
    if (len < 8 || len > left) {
        reason = StopReason::BadLength;
        return std::nullopt;
    }
    const std::uint32_t stored = getU32(f + len - 4);
    if (crcOf(0, std::string_view(f, len - 4)) != stored) {
        reason = StopReason::CrcMismatch;
        return std::nullopt;
    }
    // Set ahead for all the failures below. It stays set on success too, so reason means something
    // only when nullopt is returned.
    reason = StopReason::BadFrame;
    const std::size_t end = len - 4; // value ends here
    std::size_t pos = 4;
    if (pos >= end)
        return std::nullopt;
    DecodedFrame out;
    out.length = len;
    const auto kind = static_cast<unsigned char>(f[pos++]);
    if (kind == 0) {
        if (pos + 4 > end)
            return std::nullopt;
        // Starts one byte back, at the kind byte, so that tag and four key bytes are copied
        // together in the form intKey builds.
        out.key.assign(f + pos - 1, 5);
        out.key[0] = '\x00';
        pos += 4;
    } else if (kind == 1) {
        if (pos + 1 > end)
            return std::nullopt;
        const auto n = static_cast<unsigned char>(f[pos++]);
        if (pos + n > end)
            return std::nullopt;
        out.key = textKey(std::string_view(f + pos, n));
        pos += n;
    } else {
        return std::nullopt;
    }
    if (pos == end)
        return out; // deletion frame

    Value v;
    v.type = static_cast<std::uint8_t>(f[pos++]);
    const std::size_t rest = end - pos;
    switch (v.type) {
    case 0:
        if (rest != 0)
            return std::nullopt;
        break;
    case 1:
    case 2:
        if (rest != 8)
            return std::nullopt;
        v.number = getF64(f + pos);
        break;
    case 3:
        if (rest != 1)
            return std::nullopt;
        v.flag = f[pos] != 0;
        break;
    case 4: {
        if (rest < 4)
            return std::nullopt;
        const std::uint32_t n = getU32(f + pos);
        // The inner text length must agree exactly with what the frame has left, so no stray bytes
        // pass between the text and the checksum.
        if (n != rest - 4)
            return std::nullopt;
        v.bytes = bytesOf(f + pos + 4, n);
        break;
    }
    default:
        // Types 5 to 12 keep their bytes undecoded, so encoding them again yields the same
        // payload.
        if (v.type > kMaxValueType)
            return std::nullopt;
        v.bytes = bytesOf(f + pos, rest);
        break;
    }
    out.value = std::move(v);
    return out;
}

std::size_t frameSize(std::string_view internalKey, const Value* value)
{
    // Length, kind, key and checksum. Key "ab" gives 4 + 1 + (1 + 2) + 4 = 12 bytes, a whole
    // deletion frame; with the text "hello" it grows by 1 + 4 + 5 to 22.
    std::size_t n = 4 + 1 + (isTextKey(internalKey) ? 1 + keyText(internalKey).size() : 4) + 4;
    if (!value)
        return n;
    n += 1;
    switch (value->type) {
    case 0: break;
    case 1:
    case 2: n += 8; break;
    case 3: n += 1; break;
    case 4: n += 4 + value->view().size(); break;
    default: n += value->view().size(); break;
    }
    return n;
}

// A null value makes a deletion frame. The payload points into the value's bytes, so these must
// stay alive until the parts are written.
FrameParts encodeFrame(std::string_view internalKey, const Value* value)
{
    FrameParts parts;
    const std::size_t total = frameSize(internalKey, value);
    parts.length = static_cast<std::uint32_t>(total);
    std::string& h = parts.head;
    h.reserve(64 + internalKey.size());
    putU32(h, parts.length);
    if (isTextKey(internalKey)) {
        const auto k = keyText(internalKey);
        h.push_back('\x01');
        // The key length has a single byte, so a text key may have at most 255 bytes;
        // FrameStore::putAll refuses longer ones.
        h.push_back(static_cast<char>(k.size()));
        h.append(k);
    } else {
        h.push_back('\x00');
        h.append(internalKey.substr(1, 4));
    }
    if (value) {
        h.push_back(static_cast<char>(value->type));
        switch (value->type) {
        case 0: break;
        case 1:
        case 2: putF64(h, value->number); break;
        case 3: h.push_back(value->flag ? '\x01' : '\x00'); break;
        case 4:
            putU32(h, static_cast<std::uint32_t>(value->view().size()));
            parts.payload = value->view();
            break;
        default: parts.payload = value->view(); break;
        }
    }
    // Continuing the head's checksum over the payload gives the same result as one pass over both
    // joined, which is what decodeFrame computes.
    parts.crc = crcOf(crcOf(0, h), parts.payload);
    return parts;
}

std::string encodeFrameBytes(std::string_view internalKey, const Value* value)
{
    FrameParts p = encodeFrame(internalKey, value);
    std::string out = std::move(p.head);
    out.append(p.payload);
    putU32(out, p.crc);
    return out;
}

} // namespace qiro::store
