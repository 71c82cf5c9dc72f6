// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/models/contents_type.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace qiro {

// The hidden categories of a playlist, kept as one comma-joined list under "locked-channels" for
// all three kinds. Xtream servers number each kind's categories on their own (live "1" and movie
// "1" are different categories) and M3U groups such as "Kids" exist in every kind, so each entry
// names its kind: "channel:1", "movie:1", "series:1". An entry without a kind (written before
// entries had one) hides its id in every kind. Every screen asks this class, never the text.
class HiddenCategories {
public:
    HiddenCategories() = default;
    // The stored list split at ","; empty entries, and entries of a kind with an empty id, match no
    // category (so a record without a category is never hidden).
    explicit HiddenCategories(QStringList entries) : m_entries(std::move(entries)) { }

    // Whether the category `id` of `kind` (channel, movie or series) is hidden.
    bool hides(ContentsType kind, const QString& id) const;
    // Every id hidden for `kind`, in stored order, each once; none for the other kinds.
    QStringList idsOf(ContentsType kind) const;
    // The same as a set: what every screen filters its kind's categories and records by.
    QSet<QString> setOf(ContentsType kind) const;

    // The entries with the hidden ids of `kind` replaced by `ids` (what an editor of that kind
    // stores): the other kinds' entries stay as they are, and an entry without a kind is written
    // as entries of the other kinds, so that they keep it hidden while this kind drops it.
    QStringList withIdsOf(ContentsType kind, const QStringList& ids) const;

    const QStringList& entries() const { return m_entries; }

    // The id an entry hides for `kind`, if any: the one rule every question above is answered by.
    static std::optional<QString> idFor(const QString& entry, ContentsType kind);

private:
    QStringList m_entries;
};

} // namespace qiro
