// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAnyStringView>
#include <QString>
#include <QUtf8StringView>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace qiro {

class TextArena;

// A record's text kept as it arrived, in UTF-8, one pointer wide: for the long texts a record only
// hands on (picture and stream addresses, dates, trailers), which a list model, a player or a
// screen reads a few at a time. Half the bytes of the same QString and a third of its handle.
//
// The bytes live in blocks of many texts (see TextArena::makeUtf8) or, made outside an arena, in a
// block of their own; each text holds a reference to its block, and a copy shares it.
// An empty text holds nothing: empty and absent are one value (toString() gives a null QString).
class RecordText {
public:
    RecordText() noexcept = default;
    // The UTF-8 of `text`, made in the thread's arena while one is active.
    explicit RecordText(QStringView text);
    // `utf8` as it is, made in the thread's arena while one is active (cut as TextArena::make cuts).
    static RecordText fromUtf8(std::string_view utf8);

    RecordText(const RecordText& other) noexcept : m_text(other.m_text)
    {
        if (m_text)
            block()->refs.fetch_add(1, std::memory_order_relaxed);
    }
    RecordText(RecordText&& other) noexcept : m_text(std::exchange(other.m_text, nullptr)) { }
    RecordText& operator=(const RecordText& other) noexcept
    {
        RecordText(other).swap(*this);
        return *this;
    }
    RecordText& operator=(RecordText&& other) noexcept
    {
        RecordText(std::move(other)).swap(*this);
        return *this;
    }
    RecordText& operator=(QStringView text) { return *this = RecordText(text); }
    ~RecordText()
    {
        if (m_text)
            deref();
    }
    void swap(RecordText& other) noexcept { std::swap(m_text, other.m_text); }

    bool isEmpty() const noexcept { return m_text == nullptr; }
    std::string_view utf8() const noexcept
    {
        if (!m_text)
            return {};
        std::uint32_t length;
        std::memcpy(&length, m_text + sizeof(std::uint32_t), sizeof length);
        return {m_text + kHeader, length};
    }
    QString toString() const;
    // Where a QString is wanted (a text made for each reading: keep it when it is read often).
    operator QString() const { return toString(); }

    friend bool operator==(const RecordText& a, const RecordText& b) noexcept { return a.utf8() == b.utf8(); }
    friend bool operator==(const RecordText& a, const QString& b) noexcept { return QAnyStringView::equal(QUtf8StringView(a.utf8()), b); }

    // Before the bytes: how far back the block starts, and the length (each 32 bits, unaligned).
    static constexpr std::size_t kHeader = 2 * sizeof(std::uint32_t);
    // At a block's start: its count of references, and whether it came from the arena's blocks.
    struct Block {
        std::atomic<int> refs;
        bool pooled = false;
    };

private:
    friend class TextArena;
    explicit RecordText(const char* text) noexcept : m_text(text) { }
    Block* block() const noexcept
    {
        std::uint32_t back;
        std::memcpy(&back, m_text, sizeof back);
        return reinterpret_cast<Block*>(const_cast<char*>(m_text) - back);
    }
    void deref() noexcept;
    // A text of its own block, for one made outside an arena or too long to share one.
    static RecordText alone(std::string_view utf8);
    // `utf8` cut to its first TextArena::kMaxTextBytes, at a character's start (for QString texts too).
    static std::string_view cut(std::string_view utf8);

    const char* m_text = nullptr;
};

// Makes the texts of a catalogue's records without one heap block per text: the UTF-16 of many
// texts is laid one after the other in large shared blocks, and each QString points into its block
// and holds a reference to it (as a string with free space at its front does). Copies share the
// block; the block is freed when its last text goes. A text modified while others share its block
// is copied first, as any shared QString is; each text ends with a zero character, as Qt's own do.
//
// The records themselves are laid out the same way (`makeRecord`): one heap block holds a few
// hundred records, each holding a reference to it, so a catalogue costs a few hundred allocations
// for its records instead of one each.
//
// An arena serves one thread at a time. While a `TextArena::Scope` is active on a thread,
// `toQString` and `makeRecord` on that thread make their texts and records in the scope's arena.
class TextArena {
public:
    TextArena() = default;
    ~TextArena();
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;

    // The text of `utf8`, cut to its first kMaxTextBytes (at a character's start) when longer: no
    // title, address or description of a record comes near that, and a server that sends a text of
    // tens of megabytes would otherwise cost twice that again in UTF-16 for every such text.
    QString make(std::string_view utf8);
    // The same text kept in UTF-8 (see RecordText), laid in blocks of their own the same way.
    RecordText makeUtf8(std::string_view utf8);

    // The arena that `toQString` uses on this thread, for the life of the scope.
    class Scope {
    public:
        explicit Scope(TextArena& arena);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        TextArena* m_previous;
    };
    static TextArena* current() { return t_current; }

    // Characters per block (about 512 KB); longer texts get a heap block of their own.
    static constexpr qsizetype kBlockChars = 256 * 1024;
    static constexpr qsizetype kLongText = 4096;
    static constexpr qsizetype kMaxTextBytes = 64 * 1024;

    // Record memory: `bytes` from the current record block (a new one when it is full), which the
    // allocation holds a reference to; `releaseRecord` drops it, from any thread.
    void* allocateRecord(std::size_t bytes, std::size_t align);
    static void releaseRecord(void* p);
    static constexpr std::size_t kRecordBlockBytes = 256 * 1024;
    // The record blocks and the UTF-8 text blocks are mapped from the system, not taken from the
    // allocator, and a freed one is kept for the next catalogue until this gives the kept ones back
    // (see releaseFreeMemory): the allocator would keep a freed block in a worker thread's heap,
    // where it can lie at the heap's end and stay resident for good.
    static void releaseSpareBlocks();
    // The bytes of the mapped blocks that hold records and texts now (not the ones kept spare).
    static std::size_t blockBytesInUse();
    static constexpr std::size_t kLargestRecord = 4096;
    // A record's header names its block: one pointer, which also keeps the record after it aligned
    // for every record type (none needs more than a pointer's alignment; makeRecord checks).
    static constexpr std::size_t kRecordHeader = sizeof(void*);

private:
    // Read for every text and record made: kept inline so that reading it costs no call.
    static inline thread_local TextArena* t_current = nullptr;

    struct RecordBlock {
        std::atomic<int> refs {1};
    };
    void newBlock();
    void release();
    void newRecordBlock();
    void releaseRecordBlock();
    void newUtf8Block();
    void releaseUtf8Block();
    static void derefRecordBlock(RecordBlock* block);

    // A block's count of references is raised once, when it is made, by as many as it can have
    // texts or records (`m_*Spare`); each text or record made takes one of those without an atomic
    // operation, and the ones left over are given back with the block. Texts and records are
    // released from any thread as usual.
    QTypedArrayData<char16_t>* m_block = nullptr;
    char16_t* m_free = nullptr;
    qsizetype m_room = 0;
    int m_textSpare = 0;
    RecordBlock* m_recordBlock = nullptr;
    std::size_t m_recordUsed = 0;
    int m_recordSpare = 0;
    RecordText::Block* m_utf8Block = nullptr;
    std::size_t m_utf8Used = 0;
    int m_utf8Spare = 0;
};

// An allocator for std::allocate_shared that takes its memory from the record blocks of the
// thread's current TextArena. It holds nothing, so a record's shared state does not keep a copy
// of it (a word per record); it is used only inside makeRecord, while a Scope is active.
template<class T>
struct RecordAllocator {
    using value_type = T;
    RecordAllocator() = default;
    template<class U>
    RecordAllocator(const RecordAllocator<U>&)
    { }
    T* allocate(std::size_t n) { return static_cast<T*>(TextArena::current()->allocateRecord(n * sizeof(T), alignof(T))); }
    // The block is named in a header before the record: the arena may be gone by then.
    void deallocate(T* p, std::size_t) { TextArena::releaseRecord(p); }
    template<class U>
    bool operator==(const RecordAllocator<U>&) const
    {
        return true;
    }
};

// A new record, in the current arena's record blocks when a TextArena::Scope is active.
template<class T, class... Args>
std::shared_ptr<T> makeRecord(Args&&... args)
{
    if constexpr (sizeof(T) + 64 <= TextArena::kLargestRecord && alignof(T) <= TextArena::kRecordHeader) {
        if (TextArena::current())
            return std::allocate_shared<T>(RecordAllocator<T>(), std::forward<Args>(args)...);
    }
    return std::make_shared<T>(std::forward<Args>(args)...);
}

} // namespace qiro
