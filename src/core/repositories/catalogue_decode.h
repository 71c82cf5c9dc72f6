// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Turning the Xtream server's list answers (or their cached copies) into records. These run on a
// worker thread: they take bytes and plain mark sets, and return records that are handed to the
// UI thread whole.

#include "core/models/catalogue.h"
#include "core/util/string_hash.h"
#include "store/frame_codec.h"

#include <QHash>
#include <QSet>

#include <cstring>
#include <string>
#include <vector>

namespace qiro {

// Ids looked up once for every record of a list. A few ids (the usual marks) are compared in turn,
// which costs less than hashing each record's id; more are hashed. An id added again keeps its
// first value.
template<class V>
class IdTable {
public:
    void insert(std::string id, V value)
    {
        if (m_many.empty()) {
            if (find(id))
                return;
            if (m_few.size() < kFew) {
                m_few.emplace_back(std::move(id), value);
                return;
            }
            for (auto& [k, v] : m_few)
                m_many.emplace(std::move(k), v);
            m_few.clear();
        }
        m_many.emplace(std::move(id), value);
    }
    const V* find(std::string_view id) const
    {
        if (!m_many.empty()) {
            const auto it = m_many.find(id);
            return it == m_many.end() ? nullptr : &it->second;
        }
        for (const auto& [k, v] : m_few)
            if (k.size() == id.size() && std::memcmp(k.data(), id.data(), id.size()) == 0)
                return &v;
        return nullptr;
    }
    bool contains(std::string_view id) const { return find(id) != nullptr; }
    bool empty() const { return m_few.empty() && m_many.empty(); }

private:
    static constexpr std::size_t kFew = 16;
    std::vector<std::pair<std::string, V>> m_few;
    StringMap<V> m_many;
};

// Favourite, watched and continue-watching marks of one kind, read once per load. Ids are kept as
// UTF-8 so that a record's id is looked up where it lies in the answer, without a copy.
struct MarkSets {
    using Ids = IdTable<bool>;
    Ids favorites;
    Ids watched;
    IdTable<double> progress; // continue-watching key -> progress

    static QSet<QString> toSet(const QStringList& list);
    static Ids toIds(const QStringList& list);
    static IdTable<double> continueProgress(const QString& text);
    // "key-progress" elements: the first element of each key wins; the progress is the number
    // after the last "-".
    static QHash<QString, double> parseContinueList(const QString& text);
    // The key of a continue-watching element: the text before its last "-" (keys may hold "-"
    // themselves, the progress never does); the whole element when it has no "-".
    static QString continueEntryKey(const QString& element);
};

enum class DecodeStatus {
    Ok,
    EmptyArray, // a valid, empty array
    NotArray, // not JSON, or not a JSON array
    ElementError, // a non-empty array with an element that cannot be built
};

template<class T>
struct Decoded {
    DecodeStatus status = DecodeStatus::NotArray;
    QList<std::shared_ptr<T>> records;
    QString error;
};

// How a list's text is treated while it is read. ReleaseAsRead, for a large list whose text is
// kept elsewhere already (written to the store) and held by nothing else: its memory is given back
// as the reading goes, so the text and all its records are never in memory together. A list read
// so must have passed `isLargeStorableList`; an element that cannot be built is then reported
// without its place in the list, since the text cannot be read again.
enum class ReadMode { Keep, ReleaseAsRead };

// `bytes` must carry the read padding of SharedBytes.
Decoded<CategoryModel> decodeCategories(const store::SharedBytes& bytes, ReadMode mode = ReadMode::Keep);
Decoded<ContentModel> decodeContents(const store::SharedBytes& bytes, ContentsType kind, const MarkSets& marks,
                                     ReadMode mode = ReadMode::Keep);
Decoded<ChannelModel> decodeChannels(const store::SharedBytes& bytes, const MarkSets& marks, ReadMode mode = ReadMode::Keep);

// Whether `bytes` is a large list that is read in slices, every slice parses, and it is not empty:
// a list answer that will be stored, known before its records are built.
bool isLargeStorableList(const store::SharedBytes& bytes);

// The slice readers (a parser and its buffer each, about 5 MB) are kept from list to list, since
// fresh memory costs a page fault per page at every list; once a catalogue is loaded they are let
// go with the rest of the free memory (the next load makes them again).
void releaseListReaders();

} // namespace qiro
