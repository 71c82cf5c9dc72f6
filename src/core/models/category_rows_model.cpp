// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "category_rows_model.h"

namespace qiro {

// Both lists hold shared pointers, so the comparison is by record identity: equal titles in newly
// built records still cause a reset. On a reset countChanged is emitted even if the number of rows
// stays the same.
void CategoryRowsModel::set(const CategoryList& categories, const QList<int>& counts)
{
    if (categories == m_categories) {
        if (counts != m_counts) {
            m_counts = counts;
            // An empty model has no first or last index to announce.
            if (!m_categories.isEmpty())
                emit dataChanged(index(0), index(count() - 1), {CountRole});
        }
        return;
    }
    beginResetModel();
    m_categories = categories;
    m_counts = counts;
    endResetModel();
    emit countChanged();
}

QVariant CategoryRowsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CategoryModel& c = *m_categories[index.row()];
    switch (role) {
    case IdRole: return c.id;
    case TitleRole: return c.title;
    // The counts may be shorter than the categories: with three categories and two counts, the
    // third row reads 0.
    case CountRole: return index.row() < m_counts.size() ? m_counts[index.row()] : 0;
    default: return {};
    }
}

QHash<int, QByteArray> CategoryRowsModel::roleNames() const
{
    return {{IdRole, "categoryId"}, {TitleRole, "title"}, {CountRole, "itemCount"}};
}

} // namespace qiro
