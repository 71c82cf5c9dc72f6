// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "special_category.h"

namespace qiro {

namespace {

// Maps the special categories to their ids and back, puts them ahead of a playlist's own list, and
// decides and counts which records each one shows. One table serves both directions of the lookup.
// CategoryFilter answers for a single record, while CategoryCounts adds up the same rule as
// records and their marks are fed in, and is read through of afterwards.
struct Named {
    SpecialCategory category;
    QLatin1String id;
};

// None has no row: an unknown id falls through to None, and None itself to an empty id.
constexpr Named kSpecialIds[] {
    {SpecialCategory::All, QLatin1String("all")},
    {SpecialCategory::Recent, QLatin1String("recent")},
    {SpecialCategory::Favorites, QLatin1String("favorites")},
    {SpecialCategory::ContinueWatching, QLatin1String("continue-watching")},
};

// The enumerator's value is the index into m_special, whose five places match the five
// enumerators; a new one needs a larger array.
std::size_t slot(SpecialCategory c) { return static_cast<std::size_t>(c); }

} // namespace

SpecialCategory specialCategoryOf(const QString& id)
{
    for (const Named& n : kSpecialIds)
        if (id == n.id)
            return n.category;
    return SpecialCategory::None;
}

QString specialCategoryId(SpecialCategory category)
{
    for (const Named& n : kSpecialIds)
        if (n.category == category)
            return n.id;
    return {};
}

void prependSpecialCategories(CategoryList& list, std::initializer_list<std::pair<SpecialCategory, QString>> specials)
{
    if (list.isEmpty())
        return;
    CategoryList head;
    head.reserve(static_cast<qsizetype>(specials.size()) + list.size());
    for (const auto& [category, title] : specials)
        head << CategoryModel::make(specialCategoryId(category), title);
    list = head + list;
}

bool CategoryFilter::admits(bool categoryHidden, bool ofThisCategory, RecordMarks marks) const
{
    // Tested before the switch so that a hidden category's records stay out of the special
    // categories too, "all" included.
    if (categoryHidden)
        return false;
    switch (m_special) {
    case SpecialCategory::None: return ofThisCategory;
    case SpecialCategory::All: return true;
    case SpecialCategory::Recent: return marks.watched;
    case SpecialCategory::Favorites: return marks.liked;
    case SpecialCategory::ContinueWatching: return marks.inProgress;
    }
    return false;
}

void CategoryCounts::addRecords(const QString& categoryId, bool hidden, int records)
{
    if (hidden)
        return;
    m_perCategory[categoryId] += records;
    m_special[slot(SpecialCategory::All)] += records;
}

void CategoryCounts::addMarks(bool hidden, RecordMarks marks)
{
    if (hidden)
        return;
    // Each bool adds 0 or 1: a record watched and liked but not in progress raises Recent and
    // Favorites by one and leaves ContinueWatching as it was.
    m_special[slot(SpecialCategory::Recent)] += marks.watched;
    m_special[slot(SpecialCategory::Favorites)] += marks.liked;
    m_special[slot(SpecialCategory::ContinueWatching)] += marks.inProgress;
}

int CategoryCounts::of(const QString& categoryId) const
{
    const SpecialCategory special = specialCategoryOf(categoryId);
    // value gives 0 for a category that had no records counted, without inserting an entry.
    return special == SpecialCategory::None ? m_perCategory.value(categoryId) : m_special[slot(special)];
}

} // namespace qiro
