#pragma once

#include <QString>

#include <string_view>

namespace qiro {

// Makes the texts of a catalogue's records without one heap block per text: the UTF-16 of many
// texts is laid one after the other in large shared blocks, and each QString points into its block
// and holds a reference to it (as a string with free space at its front does). Copies share the
// block; the block is freed when its last text goes. A text modified while others share its block
// is copied first, as any shared QString is; each text ends with a zero character, as Qt's own do.
//
// An arena serves one thread at a time. While a `TextArena::Scope` is active on a thread,
// `toQString` on that thread makes its texts in the scope's arena.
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
    static TextArena* current();

    // Characters per block (about 512 KB); longer texts get a heap block of their own.
    static constexpr qsizetype kBlockChars = 256 * 1024;
    static constexpr qsizetype kLongText = 4096;
    static constexpr qsizetype kMaxTextBytes = 64 * 1024;

private:
    void newBlock();
    void release();

    QTypedArrayData<char16_t>* m_block = nullptr;
    char16_t* m_free = nullptr;
    qsizetype m_room = 0;
};

} // namespace qiro
