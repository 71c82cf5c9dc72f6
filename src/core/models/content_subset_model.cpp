/*
 * Shows chosen positions of a shared content list as rows, so a row number is looked up in the
 * positions first and the record is then read from the list. Setting a new list or new positions
 * resets the model, while marks changed inside the shared records are only announced as changed
 * data. Large lists are handed to releaseOffThread when replaced or when the model is destroyed.
 */
#include "content_subset_model.h"

#include "core/util/off_thread.h"

namespace qiro {

namespace {
constexpr qsizetype kLarge = 10000;
}

ContentSubsetListModel::~ContentSubsetListModel()
{
    if (m_source.size() > kLarge) {
        releaseOffThread(std::move(m_source));
        releaseOffThread(std::move(m_rows));
    }
}

void ContentSubsetListModel::set(const ContentList& source, std::vector<int> rows)
{
    // The same buffer and size count as the same list, which avoids comparing records one by one;
    // constData does not detach the shared list.
    const bool sameSource = source.size() == m_source.size() && source.constData() == m_source.constData();
    if (sameSource && rows == m_rows)
        return;
    const bool counted = rows.size() != m_rows.size();
    // After the swaps old and rows hold the previous data, so it is let go only once the reset has
    // ended.
    ContentList old = source;
    beginResetModel();
    std::swap(m_source, old);
    std::swap(m_rows, rows);
    endResetModel();
    if (old.size() > kLarge || rows.size() > static_cast<std::size_t>(kLarge)) {
        releaseOffThread(std::move(old));
        releaseOffThread(std::move(rows));
    }
    if (counted)
        emit countChanged();
}

QVariant ContentSubsetListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    // Positions are not range-checked here, so the caller of set must give ones that lie within
    // the source.
    const ContentModel& r = *m_source[m_rows[static_cast<std::size_t>(index.row())]];
    switch (role) {
    case IdRole: return r.id;
    case TitleRole: return r.title;
    case IconRole: return r.icon;
    case CategoryIdRole: return r.categoryId;
    case RatingRole: return r.rating;
    case AddedAtRole: return r.addedAt;
    case LikedRole: return r.liked;
    case WatchedRole: return r.watched;
    case ProgressRole: return r.progress;
    case IndexRole: return index.row();
    default: return {};
    }
}

QHash<int, QByteArray> ContentSubsetListModel::roleNames() const
{
    return {{IdRole, "id"},           {TitleRole, "title"},     {IconRole, "icon"},       {CategoryIdRole, "categoryId"},
            {RatingRole, "rating"},   {AddedAtRole, "addedAt"}, {LikedRole, "liked"},     {WatchedRole, "watched"},
            {ProgressRole, "progress"}, {IndexRole, "position"}};
}

void ContentSubsetListModel::refreshMarks()
{
    if (count() > 0)
        emit dataChanged(index(0), index(count() - 1), {LikedRole, WatchedRole, ProgressRole});
}

void ContentSubsetListModel::refreshRecord(const QString& id)
{
    // The search goes on after a match, since several rows may carry the id.
    for (int row = 0; row < count(); ++row)
        if (std::as_const(m_source)[m_rows[static_cast<std::size_t>(row)]]->id == id)
            emit dataChanged(index(row), index(row), {LikedRole, WatchedRole, ProgressRole});
}

} // namespace qiro
