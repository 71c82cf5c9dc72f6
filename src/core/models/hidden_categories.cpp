// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "hidden_categories.h"

namespace qiro {

namespace {

constexpr ContentsType kKinds[] {ContentsType::channel, ContentsType::movie, ContentsType::series};

// The empty result for other kinds doubles as the test for a kind that cannot be hidden.
QLatin1String prefixOf(ContentsType kind)
{
    switch (kind) {
    case ContentsType::channel: return QLatin1String("channel:");
    case ContentsType::movie: return QLatin1String("movie:");
    case ContentsType::series: return QLatin1String("series:");
    default: return {};
    }
}

// The kind an entry names, or none for an entry without one (a category id may hold ":" itself:
// only the three kinds' names count as a kind).
ContentsType kindOf(const QString& entry)
{
    // The prefix includes the colon, so "movies:1" names no kind and is taken whole as an id.
    for (ContentsType k : kKinds)
        if (entry.startsWith(prefixOf(k)))
            return k;
    return ContentsType::none;
}

} // namespace

// For movie, "movie:12" gives "12", "channel:12" gives nothing and a bare "12" gives "12". A
// returned id is never empty.
std::optional<QString> HiddenCategories::idFor(const QString& entry, ContentsType kind)
{
    if (entry.isEmpty() || prefixOf(kind).isEmpty())
        return std::nullopt;
    const ContentsType named = kindOf(entry);
    if (named == ContentsType::none)
        return entry;
    if (named != kind || entry.size() == prefixOf(kind).size())
        return std::nullopt;
    return entry.mid(prefixOf(kind).size());
}

bool HiddenCategories::hides(ContentsType kind, const QString& id) const
{
    // An entry that yields no id compares unequal to every string, the empty one included.
    for (const QString& e : m_entries)
        if (idFor(e, kind) == id)
            return true;
    return false;
}

QStringList HiddenCategories::idsOf(ContentsType kind) const
{
    QStringList out;
    // "movie:1" and a bare "1" both give "1" for movie, so repeats are dropped here.
    for (const QString& e : m_entries)
        if (const auto id = idFor(e, kind); id && !out.contains(*id))
            out << *id;
    return out;
}

QSet<QString> HiddenCategories::setOf(ContentsType kind) const
{
    const QStringList ids = idsOf(kind);
    return QSet<QString>(ids.begin(), ids.end());
}

// With entries "5", "movie:2", "channel:9", kind movie and ids "3", the result is "channel:5",
// "series:5", "channel:9", "movie:3". The bare "5" no longer hides a movie unless ids contains it.
QStringList HiddenCategories::withIdsOf(ContentsType kind, const QStringList& ids) const
{
    QStringList out;
    auto add = [&out](const QString& entry) {
        if (!out.contains(entry))
            out << entry;
    };
    for (const QString& e : m_entries) {
        if (e.isEmpty())
            continue;
        const ContentsType named = kindOf(e);
        if (named != ContentsType::none) {
            if (named != kind)
                add(e);
            continue;
        }
        for (ContentsType other : kKinds)
            if (other != kind)
                add(prefixOf(other) + e);
    }
    // For a kind without a prefix the ids are ignored, and bare entries have by then been spelled
    // out for all three kinds.
    if (!prefixOf(kind).isEmpty())
        for (const QString& id : ids)
            if (!id.isEmpty())
                add(prefixOf(kind) + id);
    return out;
}

} // namespace qiro
