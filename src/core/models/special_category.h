// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The categories the loaders put before a playlist's own (all records, the recently viewed, the
// favourites, the movies being watched), and the one rule that says which records a category
// lists. Every screen, the lock list and the loaders ask here rather than compare ids.

#include "core/models/catalogue.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <array>
#include <initializer_list>
#include <utility>

namespace qiro {

enum class SpecialCategory { None, All, Recent, Favorites, ContinueWatching };

// The special category an id stands for; None for a playlist's own category.
SpecialCategory specialCategoryOf(const QString& id);
// The id a special category is stored and listed under; empty for None.
QString specialCategoryId(SpecialCategory category);
inline bool isSpecialCategory(const QString& id) { return specialCategoryOf(id) != SpecialCategory::None; }

// What the loaders do with a kind's categories: the special ones, with their titles, go before the
// playlist's own; an empty list (the kind failed to load, or has none) stays empty.
void prependSpecialCategories(CategoryList& list, std::initializer_list<std::pair<SpecialCategory, QString>> specials);

// The loaders put two special categories first: with none chosen, a screen shows the one after them.
inline constexpr int kDefaultCategoryPosition = 2;

// What the special categories read of a record.
struct RecordMarks {
    bool watched = false;
    bool liked = false;
    bool inProgress = false; // a saved position (movies only)
};

// Which records the category `id` lists: a record of a hidden category none; under "all" every
// other; under the recent, favourite and continue-watching categories those with the mark; under a
// playlist's own category the records of that category.
class CategoryFilter {
public:
    explicit CategoryFilter(QString id) : m_id(std::move(id)), m_special(specialCategoryOf(m_id)) { }

    const QString& id() const { return m_id; }
    SpecialCategory special() const { return m_special; }
    // Whether the answer depends on the record's marks (a caller may skip reading them otherwise).
    bool readsMarks() const { return m_special != SpecialCategory::None && m_special != SpecialCategory::All; }

    // The rule, for a caller that knows already whether the record's category is hidden and
    // whether it is this one (an index of category groups).
    bool admits(bool categoryHidden, bool ofThisCategory, RecordMarks marks) const;
    bool admits(const QString& recordCategoryId, const QSet<QString>& hidden, RecordMarks marks) const
    {
        return admits(hidden.contains(recordCategoryId), recordCategoryId == m_id, marks);
    }

private:
    QString m_id;
    SpecialCategory m_special;
};

// How many records each category lists, counted in one pass over the records by the rule of
// CategoryFilter (a count per category, each by its own filter, would pass once per category).
class CategoryCounts {
public:
    // `records` records of the category `categoryId`.
    void addRecords(const QString& categoryId, bool hidden, int records = 1);
    // One record's marks.
    void addMarks(bool hidden, RecordMarks marks);
    void add(const QString& categoryId, bool hidden, RecordMarks marks)
    {
        addRecords(categoryId, hidden);
        addMarks(hidden, marks);
    }
    int of(const QString& categoryId) const;

private:
    QHash<QString, int> m_perCategory;
    std::array<int, 5> m_special {};
};

} // namespace qiro
