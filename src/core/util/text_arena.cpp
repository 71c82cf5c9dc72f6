// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text_arena.h"

#include <sys/mman.h>

#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace qiro {

namespace {

// Blocks of kRecordBlockBytes mapped from the system; freed ones are kept for reuse until
// releaseSpareBlocks, so that loads in a row neither map nor fault their memory in again.
class BlockPool {
public:
    static BlockPool& instance()
    {
        static auto* pool = new BlockPool; // never destroyed: records may outlive static destruction
        return *pool;
    }
    void* take()
    {
        {
            std::lock_guard lock(m_lock);
            if (!m_spare.empty()) {
                void* block = m_spare.back();
                m_spare.pop_back();
                return block;
            }
        }
        void* block = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
        m_mapped.fetch_add(1, std::memory_order_relaxed);
        return block;
    }
    void give(void* block) noexcept
    {
        {
            std::lock_guard lock(m_lock);
            if (m_spare.size() < kMostSpare) {
                m_spare.push_back(block);
                return;
            }
        }
        unmap(block);
    }
    void release() noexcept
    {
        std::vector<void*> leaving;
        leaving.reserve(kMostSpare); // before the lock: give() never waits on an allocation
        {
            std::lock_guard lock(m_lock);
            leaving.swap(m_spare);
        }
        for (void* block : leaving)
            unmap(block);
    }
    std::size_t bytesInUse()
    {
        std::lock_guard lock(m_lock);
        return (m_mapped.load(std::memory_order_relaxed) - m_spare.size()) * kBytes;
    }

private:
    BlockPool() { m_spare.reserve(kMostSpare); }
    void unmap(void* block) noexcept
    {
        ::munmap(block, kBytes);
        m_mapped.fetch_sub(1, std::memory_order_relaxed);
    }
    static constexpr std::size_t kBytes = TextArena::kRecordBlockBytes;
    // 256 MB, several large catalogues' worth (130,000 records take about 190 blocks): a reload
    // frees one while the next is read, and the release after it gives them all back.
    static constexpr std::size_t kMostSpare = 1024;
    std::mutex m_lock;
    std::vector<void*> m_spare;
    std::atomic<std::size_t> m_mapped {0};
};

} // namespace

void TextArena::releaseSpareBlocks() { BlockPool::instance().release(); }

std::size_t TextArena::blockBytesInUse() { return BlockPool::instance().bytesInUse(); }

TextArena::~TextArena()
{
    release();
    releaseRecordBlock();
    releaseUtf8Block();
}

namespace {
// The first text of a UTF-8 block starts here (its count of references comes first).
constexpr std::size_t kUtf8First = alignof(std::max_align_t);
static_assert(kUtf8First >= sizeof(RecordText::Block));
constexpr std::size_t kUtf8BlockBytes = TextArena::kRecordBlockBytes;
// Every text takes at least its header.
constexpr int kMostUtf8Texts = static_cast<int>(kUtf8BlockBytes / RecordText::kHeader);

void freeUtf8Block(RecordText::Block* block) noexcept
{
    const bool pooled = block->pooled;
    block->~Block();
    if (pooled)
        BlockPool::instance().give(block);
    else
        std::free(block);
}

void writeHeader(char* at, std::size_t back, std::size_t length)
{
    const auto b = static_cast<std::uint32_t>(back);
    const auto n = static_cast<std::uint32_t>(length);
    std::memcpy(at, &b, sizeof b);
    std::memcpy(at + sizeof b, &n, sizeof n);
}
} // namespace

std::string_view RecordText::cut(std::string_view utf8)
{
    if (static_cast<qsizetype>(utf8.size()) <= TextArena::kMaxTextBytes)
        return utf8;
    std::size_t cut = TextArena::kMaxTextBytes;
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
        --cut; // not inside a character
    return utf8.substr(0, cut);
}

RecordText RecordText::alone(std::string_view utf8)
{
    void* memory = std::malloc(kUtf8First + kHeader + utf8.size());
    if (!memory)
        throw std::bad_alloc();
    new (memory) Block {1, false};
    char* at = static_cast<char*>(memory) + kUtf8First;
    writeHeader(at, kUtf8First, utf8.size());
    std::memcpy(at + kHeader, utf8.data(), utf8.size());
    return RecordText(at);
}

RecordText RecordText::fromUtf8(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    if (TextArena* arena = TextArena::current())
        return arena->makeUtf8(utf8);
    return alone(cut(utf8));
}

RecordText::RecordText(QStringView text)
{
    if (!text.isEmpty()) {
        const QByteArray utf8 = text.toUtf8();
        *this = fromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    }
}

QString RecordText::toString() const
{
    const std::string_view bytes = utf8();
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void RecordText::deref() noexcept
{
    Block* b = block();
    if (b->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        freeUtf8Block(b);
}

void TextArena::releaseUtf8Block()
{
    if (m_utf8Block) {
        const int drop = m_utf8Spare + 1; // the spare references and the arena's own
        if (m_utf8Block->refs.fetch_sub(drop, std::memory_order_acq_rel) == drop)
            freeUtf8Block(m_utf8Block);
    }
    m_utf8Block = nullptr;
    m_utf8Used = 0;
    m_utf8Spare = 0;
}

void TextArena::newUtf8Block()
{
    releaseUtf8Block();
    m_utf8Block = new (BlockPool::instance().take()) RecordText::Block {1 + kMostUtf8Texts, true};
    m_utf8Spare = kMostUtf8Texts;
    m_utf8Used = kUtf8First;
}

RecordText TextArena::makeUtf8(std::string_view utf8)
{
    utf8 = RecordText::cut(utf8);
    if (utf8.empty())
        return {};
    // A long text would waste the rest of a block.
    if (static_cast<qsizetype>(utf8.size()) > kLongText)
        return RecordText::alone(utf8);
    const std::size_t bytes = RecordText::kHeader + utf8.size();
    if (!m_utf8Block || m_utf8Used + bytes > kUtf8BlockBytes)
        newUtf8Block();
    char* at = reinterpret_cast<char*>(m_utf8Block) + m_utf8Used;
    writeHeader(at, m_utf8Used, utf8.size());
    std::memcpy(at + RecordText::kHeader, utf8.data(), utf8.size());
    m_utf8Used += bytes;
    --m_utf8Spare;
    return RecordText(at);
}

// Every record takes at least its header and one more such unit.
constexpr int kMostRecords = static_cast<int>(TextArena::kRecordBlockBytes / (2 * TextArena::kRecordHeader));

void TextArena::releaseRecordBlock()
{
    if (m_recordBlock) {
        const int drop = m_recordSpare + 1; // the spare references and the arena's own
        if (m_recordBlock->refs.fetch_sub(drop, std::memory_order_acq_rel) == drop) {
            m_recordBlock->~RecordBlock();
            BlockPool::instance().give(m_recordBlock);
        }
    }
    m_recordBlock = nullptr;
    m_recordUsed = 0;
    m_recordSpare = 0;
}

void TextArena::newRecordBlock()
{
    releaseRecordBlock();
    m_recordBlock = new (BlockPool::instance().take()) RecordBlock; // the arena's own reference
    m_recordBlock->refs.store(1 + kMostRecords, std::memory_order_relaxed);
    m_recordSpare = kMostRecords;
    m_recordUsed = kRecordHeader;
}

// Each record is preceded by the address of its block (a pointer wide, so that the record after it
// stays aligned as its type needs).
void* TextArena::allocateRecord(std::size_t bytes, std::size_t align)
{
    if (bytes > kLargestRecord || align > kRecordHeader)
        throw std::bad_alloc(); // makeRecord never asks for such
    bytes = (bytes + kRecordHeader - 1) & ~(kRecordHeader - 1);
    if (!m_recordBlock || m_recordUsed + kRecordHeader + bytes > kRecordBlockBytes)
        newRecordBlock();
    char* at = reinterpret_cast<char*>(m_recordBlock) + m_recordUsed;
    *reinterpret_cast<RecordBlock**>(at) = m_recordBlock;
    m_recordUsed += kRecordHeader + bytes;
    --m_recordSpare;
    return at + kRecordHeader;
}

void TextArena::releaseRecord(void* p) { derefRecordBlock(*reinterpret_cast<RecordBlock**>(static_cast<char*>(p) - kRecordHeader)); }

void TextArena::derefRecordBlock(RecordBlock* block)
{
    if (block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->~RecordBlock();
        BlockPool::instance().give(block);
    }
}

void TextArena::release()
{
    if (m_block) {
        const int drop = m_textSpare + 1; // the spare references and the arena's own
        if (m_block->ref_.fetchAndSubOrdered(drop) == drop)
            QTypedArrayData<char16_t>::deallocate(m_block);
    }
    m_block = nullptr;
    m_free = nullptr;
    m_room = 0;
    m_textSpare = 0;
}

void TextArena::newBlock()
{
    release();
    auto [block, data] = QTypedArrayData<char16_t>::allocate(kBlockChars);
    m_block = block; // the arena's own reference: the block lives at least as long as the arena
    // Each text takes at least its ending zero.
    m_textSpare = static_cast<int>(kBlockChars);
    m_block->ref_.storeRelaxed(1 + m_textSpare);
    m_free = data;
    m_room = kBlockChars;
}

QString TextArena::make(std::string_view utf8)
{
    utf8 = RecordText::cut(utf8);
    const auto n = static_cast<qsizetype>(utf8.size());
    // An empty or long text is made as usual (a long one would waste the rest of a block).
    if (n == 0 || n > kLongText)
        return QString::fromUtf8(utf8.data(), n);
    // UTF-8 never takes fewer code units than UTF-16: n characters and the ending zero suffice.
    if (m_room < n + 1)
        newBlock();
    char16_t* const begin = m_free;
    qsizetype length = 0;
    // Most catalogue texts are ASCII: widened and checked in one loop the compiler vectorises (a
    // text that is not is decoded again below).
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    unsigned char high = 0;
    for (qsizetype i = 0; i < n; ++i) {
        begin[i] = bytes[i];
        high |= bytes[i];
    }
    if (high < 0x80) {
        length = n;
    } else {
        // Qt decides what malformed UTF-8 becomes, exactly as for any other text.
        const QString decoded = QString::fromUtf8(utf8.data(), n);
        length = decoded.size();
        std::copy(decoded.utf16(), decoded.utf16() + length, begin);
    }
    begin[length] = u'\0';
    m_free += length + 1;
    m_room -= length + 1;
    --m_textSpare;
    return QString(QStringPrivate(m_block, begin, length));
}

TextArena::Scope::Scope(TextArena& arena) : m_previous(t_current) { t_current = &arena; }

TextArena::Scope::~Scope() { t_current = m_previous; }

} // namespace qiro
