// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "contents_controller.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/models/special_category.h"
#include "core/models/title_search.h"
#include "core/repositories/storage_repository.h"

#include <algorithm>
#include <numeric>

namespace qiro {

namespace {

// Runs the movies or series grid. Store states, a finished index and local choices of category or
// order lead to rebuild(), which refreshes the category rows and has pick() select the items. The
// highlight, the order and the item position are kept here, while the search text lives in the
// store. Two guards spare work: m_countsDirty for the category counts, and m_picked for what the
// rows were last made from. attach() must run before setKind(), and nothing is listed until a kind
// is set.
RecordMarks marksOf(const ContentModel& r) { return {.watched = r.watched, .liked = r.liked, .inProgress = r.progress > 0}; }

} // namespace

ContentsController::ContentsController(QObject* parent) : ScreenController(parent), m_categories(this), m_items(this) { }

ContentsController::ContentsController(AppStores* stores, const QString& kind, QObject* parent) : ContentsController(parent)
{
    // Wiring comes first, because setKind() reads the hidden categories from m_storage and
    // rebuilds from the store.
    wire(*stores);
    setKind(kind);
}

void ContentsController::attach(AppStores& stores)
{
    m_content = stores.content();
    m_contentIndex = stores.contentIndex();
    m_storage = stores.services().storage;
    connect(m_content, &BlocBase::stateChanged, this, &ContentsController::storeChanged);
    connect(m_content, &ContentBloc::recordMarked, this, [this](ContentsType kind, const QString& id) {
        if (kind == m_kind)
            m_items.refreshRecord(id);
    });
    // The index is computed apart from the store's states, so its arrival needs a rebuild of its
    // own to fill in the counts and the sorted rows.
    connect(stores.contentIndex(), &ContentIndexCache::indexed, this, &ContentsController::rebuild);
}

QString ContentsController::kind() const
{
    switch (m_kind) {
    case ContentsType::movie: return QStringLiteral("movie");
    case ContentsType::series: return QStringLiteral("series");
    default: return {};
    }
}

void ContentsController::setKind(const QString& kind)
{
    // Any other text gives none, for which rebuild() returns at once.
    const ContentsType k = kind == QLatin1String("movie") ? ContentsType::movie
        : kind == QLatin1String("series")                 ? ContentsType::series
                                                          : ContentsType::none;
    if (k == m_kind)
        return;
    m_kind = k;
    m_hidden.clear();
    if (m_kind != ContentsType::none)
        m_hidden = m_storage->hiddenCategories().setOf(m_kind);
    // Forgetting the index makes the next rebuild() see a change and remake m_hiddenGroups, which
    // depends on the hidden categories of the new kind.
    m_index.reset();
    m_countsDirty = true;
    emit kindChanged();
    rebuild();
}

QString ContentsController::searchText() const { return m_content->state().searchTitle; }

// Empty at position -1, even though the grid then shows the default category.
QString ContentsController::highlightedTitle() const
{
    return m_categoryPosition >= 0 && m_categoryPosition < m_shownCategories.size() ? m_shownCategories[m_categoryPosition]->title
                                                                                    : QString();
}

void ContentsController::storeChanged()
{
    // Marks change in place, and the store then publishes the same lists again.
    switch (m_content->state().status) {
    case ContentProcessStatus::WATCHED:
    case ContentProcessStatus::LIKED:
        m_countsDirty = true;
        // The list keeps its address and size when marks change, so this number is what makes
        // m_picked differ and the rows be picked again.
        ++m_marks;
        break;
    case ContentProcessStatus::CLEARED:
        m_countsDirty = true;
        ++m_marks;
        // Clearing isn't about one record, so the marks of the whole model are refreshed.
        m_items.refreshMarks();
        break;
    default: break;
    }
    rebuild();
}

void ContentsController::rebuild()
{
    if (m_kind == ContentsType::none)
        return;
    const ContentState& s = m_content->state();
    m_loading = s.status == ContentProcessStatus::LOADING;
    if (m_loading) {
        emit changed();
        return;
    }
    const bool movies = m_kind == ContentsType::movie;
    const ContentList& list = movies ? s.movies : s.series;
    const CategoryList& all = movies ? s.movieCategories : s.seriesCategories;

    CategoryList shown;
    shown.reserve(all.size());
    for (const auto& c : all)
        if (!m_hidden.contains(c->id))
            shown << c;
    if (shown != m_shownCategories) {
        m_shownCategories = shown;
        m_countsDirty = true;
    }

    // Null until the index of this list is ready; recount() and pick() both have a branch for
    // that.
    const auto index = m_contentIndex->find(list);
    if (index != m_index) {
        m_index = index;
        m_hiddenGroups.clear();
        // One flag per group number, so the loops over the records test an array element instead
        // of hashing a category id each time.
        if (m_index)
            for (const QString& id : m_index->groupIds)
                m_hiddenGroups.push_back(m_hidden.contains(id));
        m_countsDirty = true;
    }
    if (m_countsDirty)
        recount(list);
    m_categories.set(m_shownCategories, m_counts);

    // Must come before the lookup below, which uses the position unchecked.
    if (m_categoryPosition >= m_shownCategories.size())
        m_categoryPosition = -1;
    const CategoryList& categories = m_shownCategories;
    // Without a highlight the default category is shown. If there are too few categories for it,
    // nothing is selected and the grid stays empty.
    m_selected = m_categoryPosition >= 0               ? categories[m_categoryPosition]
        : categories.size() > kDefaultCategoryPosition ? categories[kDefaultCategoryPosition]
                                                       : nullptr;
    const Picked picked {list.constData(), list.size(),   m_index.get(), m_selected ? m_selected->id : QString(),
                         m_sort,           s.searchTitle, m_marks};
    // Moving only within unchanged inputs picks the same rows, so the pass over the list is
    // skipped.
    if (!(picked == m_picked)) {
        m_items.set(list, pick(list, s.searchTitle));
        m_picked = picked;
    }
    // The rows may have shrunk: with item 12 selected and 4 rows left, the selection is dropped.
    if (m_itemPosition >= m_items.count())
        setItemPosition(-1);
    emit changed();
}

// Adds the group sizes as whole numbers first, then goes over the records once for their marks
// alone.
void ContentsController::recount(const ContentList& list)
{
    m_counts.clear();
    if (!m_index) {
        // Unknown until the index comes: shown blank rather than wrong.
        m_counts.fill(-1, m_shownCategories.size());
        // m_countsDirty stays set on this way out, so the counts are made as soon as the index is
        // there.
        return;
    }
    const ContentIndex& x = *m_index;
    CategoryCounts counts;
    for (std::size_t g = 0; g < x.groupSizes.size(); ++g)
        counts.addRecords(x.groupIds[static_cast<qsizetype>(g)], m_hiddenGroups[g], x.groupSizes[g]);
    for (qsizetype i = 0; i < list.size(); ++i)
        counts.addMarks(m_hiddenGroups[static_cast<std::size_t>(x.group[static_cast<std::size_t>(i)])], marksOf(*list[i]));
    for (const auto& c : std::as_const(m_shownCategories))
        m_counts << counts.of(c->id);
    m_countsDirty = false;
}

// One pass over the chosen order: the selected category's items, hidden groups left out, narrowed
// by the search.
std::vector<int> ContentsController::pick(const ContentList& list, const QString& search) const
{
    // The result holds indexes into the list, in the order of display, not the records themselves.
    std::vector<int> rows;
    if (!m_selected)
        return rows;
    const CategoryFilter filter(m_selected->id);
    if (!m_index) {
        // Before the index: only what needs neither a group, an order nor a search, at once.
        if (filter.special() == SpecialCategory::All && m_hidden.isEmpty() && m_sort == ContentSort::Default && search.isEmpty()) {
            rows.resize(static_cast<std::size_t>(list.size()));
            std::iota(rows.begin(), rows.end(), 0);
        }
        return rows;
    }
    const ContentIndex& x = *m_index;
    const bool ofGroup = filter.special() == SpecialCategory::None;
    // Special categories get -1, which equals no record's group, so their admission rests on the
    // other arguments of admits().
    const int group = ofGroup ? x.groupOf.value(filter.id(), -1) : -1;
    if (ofGroup && group < 0)
        return rows; // no record of that category
    const TitleSearch text(search);
    const std::vector<int>* order = x.order(m_sort);
    const std::size_t n = static_cast<std::size_t>(list.size());
    rows.reserve(ofGroup ? static_cast<std::size_t>(x.groupSizes[static_cast<std::size_t>(group)]) : n);
    for (std::size_t k = 0; k < n; ++k) {
        // A null order means the list's own sequence. With the order {2, 0, 1}, the first step
        // looks at record 2.
        const int i = order ? (*order)[k] : static_cast<int>(k);
        const int g = x.group[static_cast<std::size_t>(i)];
        // The records are read only where the marks decide: 100,000 of them do not fit the cache.
        const RecordMarks marks = filter.readsMarks() ? marksOf(*list[i]) : RecordMarks {};
        // The titles were prepared with the index, so a search doesn't convert them again for each
        // record.
        if (filter.admits(m_hiddenGroups[static_cast<std::size_t>(g)], g == group, marks) && text.matchesSearchForm(x.lowerTitles[i]))
            rows.push_back(i);
    }
    return rows;
}

void ContentsController::setItemPosition(int position)
{
    if (position == m_itemPosition)
        return;
    m_itemPosition = position;
    emit itemPositionChanged();
}

// The item position belongs to the old category's rows, so it is cleared before the new ones are
// picked.
void ContentsController::highlight(int position)
{
    m_categoryPosition = position;
    setItemPosition(-1);
    rebuild();
}

// From -1 the first step leads to 0 in either list; at the end nothing moves and no signal is
// sent.
void ContentsController::moveRight()
{
    if (m_gridFocused) {
        const int to = m_itemPosition + 1;
        if (to >= m_items.count())
            return;
        setItemPosition(to);
        emit itemMoved(to);
    } else {
        const int to = m_categoryPosition + 1;
        if (to >= m_shownCategories.size())
            return;
        highlight(to);
        emit categoryMoved(to);
    }
}

void ContentsController::moveLeft()
{
    if (m_gridFocused) {
        if (m_itemPosition <= 0)
            return;
        setItemPosition(m_itemPosition - 1);
        emit itemMoved(m_itemPosition);
    } else {
        if (m_categoryPosition <= 0)
            return;
        highlight(m_categoryPosition - 1);
        emit categoryMoved(m_categoryPosition);
    }
}

// With 5 columns, item 7 goes to item 2. Item 3 is in the top row and stays, but the key still
// counts as handled.
bool ContentsController::moveUp()
{
    if (!m_gridFocused || m_itemPosition < kGridColumns)
        return m_gridFocused;
    setItemPosition(m_itemPosition - kGridColumns);
    emit itemMoved(m_itemPosition);
    return true;
}

bool ContentsController::moveDown()
{
    if (!m_gridFocused)
        return false;
    const int count = m_items.count();
    // With 12 items the last row is 11 / 5 = 2. From item 8 in row 1 the target 13 is cut to 11,
    // the last item; from item 10 nothing moves.
    const int lastRow = (count - 1) / kGridColumns;
    if (m_itemPosition < 0 || m_itemPosition / kGridColumns >= lastRow)
        return true;
    setItemPosition(std::min(m_itemPosition + kGridColumns, count - 1));
    emit itemMoved(m_itemPosition);
    return true;
}

// True even with no item selected: the key belongs to the grid while it has the focus.
bool ContentsController::openSelected()
{
    if (!m_gridFocused)
        return false;
    if (m_itemPosition >= 0)
        openItem(m_itemPosition);
    return true;
}

// Entering the grid selects its first item, or -1 when it is empty. Leaving it keeps the item
// position.
void ContentsController::switchFocusArea()
{
    m_gridFocused = !m_gridFocused;
    if (m_gridFocused)
        setItemPosition(m_items.count() > 0 ? 0 : -1);
    emit focusAreaChanged();
    if (m_gridFocused)
        emit itemMoved(m_itemPosition);
}

void ContentsController::selectCategory(int position)
{
    if (position >= 0 && position < m_shownCategories.size())
        highlight(position);
}

void ContentsController::hoverItem(int position)
{
    if (position >= 0 && position < m_items.count())
        setItemPosition(position);
}

// One request at a time: further ones are ignored until detailClosed() is called, so a double
// click doesn't open two detail screens.
void ContentsController::openItem(int position)
{
    const auto item = m_items.at(position);
    if (!item || !m_canOpen)
        return;
    m_canOpen = false;
    emit detailRequested(kind(), item->id);
}

void ContentsController::detailClosed() { m_canOpen = true; }

void ContentsController::setSortMode(int mode)
{
    // Checked before the cast, so m_sort holds a valid order when it is passed to the index.
    if (mode < 0 || mode >= kContentSortCount)
        return;
    m_sort = static_cast<ContentSort>(mode);
    setItemPosition(-1);
    rebuild();
}

// Goes to the store; the narrowed rows come back through storeChanged().
void ContentsController::search(const QString& text) { m_content->searchTitle(true, text); }

bool ContentsController::close()
{
    if (m_closed)
        return false;
    m_closed = true;
    m_content->clearSearch(true);
    return true;
}

} // namespace qiro
