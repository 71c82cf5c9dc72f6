// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/models/catalogue.h"

#include <QAbstractListModel>

namespace qiro {

// The category rows of a browsing screen: each category with the number of items it holds.
class CategoryRowsModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, CountRole };
    using QAbstractListModel::QAbstractListModel;

    // Resets only when the categories are other records; counts alone change in place.
    void set(const CategoryList& categories, const QList<int>& counts);
    const CategoryList& categories() const { return m_categories; }
    std::shared_ptr<CategoryModel> at(int row) const { return row >= 0 && row < m_categories.size() ? m_categories[row] : nullptr; }
    int count() const { return static_cast<int>(m_categories.size()); }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count(); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    CategoryList m_categories;
    QList<int> m_counts;
};

} // namespace qiro
