// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Encoding and decoding of the frames that make up a store file.
// A frame: u32 length L (whole frame), key kind, key, optional value, u32 CRC-32 of bytes [0, L-4).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qiro::store {

enum class ValueType : std::uint8_t {
    Null = 0,
    Integer = 1,
    Double = 2,
    Bool = 3,
    Text = 4,
    // 5..12: lists and maps the program never writes; kept as raw bytes when read.
};

constexpr std::uint8_t kMaxValueType = 12;

// Bytes kept alive by whoever owns them: a string of their own, or the buffer a whole store file
// was read into (large values are not copied out of it when the store opens).
// At least kReadPadding readable bytes follow the view, so a SIMD JSON parser can read the bytes
// where they lie.
inline constexpr std::size_t kReadPadding = 64;
// Values this large are not copied when a store file is read (they point into its buffer), and a
// store keeps such texts in its file rather than in memory once written.
inline constexpr std::size_t kLargeValueBytes = 64 * 1024;
struct SharedBytes {
    std::shared_ptr<const void> owner;
    std::string_view view;

    static SharedBytes take(std::string s);
    const char* data() const { return view.data(); }
    std::size_t size() const { return view.size(); }
    explicit operator bool() const { return owner != nullptr; }
    std::string str() const { return std::string(view); }
    // Maps every page of the view at once when it lies in a mapped file (a large stored text),
    // instead of one page fault at a time while it is read; call it on the thread that reads.
    void prefault() const;

    // When the view maps a file (a large stored text): the file, kept open by `owner`, and where
    // the view's first byte lies in it. Copying such a text out piece by piece (`copyOut`) reads the
    // file instead of the mapping, whose pages each cost a fault the first time they are touched.
    int fd = -1;
    std::uint64_t fileOffset = 0;
    // Copies the bytes [pos, pos + n) of the view to `out` (the caller keeps within the view).
    void copyOut(std::size_t pos, std::size_t n, char* out) const;
};

// A stored value. Text and raw payloads share their bytes, so copying a value (even a 50 MB one) is cheap.
struct Value {
    std::uint8_t type = static_cast<std::uint8_t>(ValueType::Null);
    double number = 0.0;
    bool flag = false;
    SharedBytes bytes;

    static Value text(std::string s);
    static Value text(SharedBytes s);
    bool isText() const { return type == static_cast<std::uint8_t>(ValueType::Text); }
    std::string_view view() const { return bytes.view; }
};

// Keys are kept as one string: a tag byte (0 integer, 1 text) followed by the key bytes
// (the integer as 4 little-endian bytes), so integer and text keys never collide.
std::string textKey(std::string_view key);
std::string intKey(std::uint32_t key);
bool isTextKey(std::string_view internalKey);
std::string_view keyText(std::string_view internalKey);
std::uint32_t keyInt(std::string_view internalKey);

enum class StopReason {
    EndOfFile, // every byte was read as whole frames
    ShortLength, // fewer than 4 bytes left for a length
    BadLength, // a length below 8 or one that runs past the end of the file
    CrcMismatch, // the checksum does not match the frame's bytes
    BadFrame, // checksum fine, but the key or value cannot be decoded
};

const char* stopReasonText(StopReason r);

struct DecodedFrame {
    std::string key; // internal key form
    std::optional<Value> value; // none for a deletion frame
    std::uint32_t length = 0;
};

// Decodes the frame at `offset` of `data`. On failure returns nullopt and sets `reason`.
// With `owner` (the holder of `data`), values of 64 KiB and more point into `data` instead of
// being copied.
std::optional<DecodedFrame> decodeFrame(std::string_view data, std::size_t offset, StopReason& reason,
                                        const std::shared_ptr<const void>& owner = nullptr);

// Size of the frame that put(key, value) writes.
std::size_t frameSize(std::string_view internalKey, const Value* value);

// Writes the frame header (length, key, value type and text byte count) into `out` and returns the
// CRC state after it; the text bytes follow separately so a large value is never copied.
struct FrameParts {
    std::string head; // everything before the value's data bytes
    std::string_view payload; // the value's data bytes (text or raw), may be empty
    std::uint32_t crc = 0; // CRC-32 over head + payload
    std::uint32_t length = 0;
};
FrameParts encodeFrame(std::string_view internalKey, const Value* value);

// One contiguous frame (copies the payload): for tests and small writes.
std::string encodeFrameBytes(std::string_view internalKey, const Value* value);

void putU32(std::string& out, std::uint32_t v);
std::uint32_t getU32(const char* p);

} // namespace qiro::store
