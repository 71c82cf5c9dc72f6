// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/models/catalogue.h"
#include "core/models/record_list_model.h"
#include "core/util/off_thread.h"

#include <vector>

namespace qiro {

// The records a screen shows: chosen positions of the store's own list, in the order given. It
// holds the list (not a copy of its records) and the positions, so showing 100,000 records costs
// one integer each, and giving it the same list and positions again changes nothing.
template<class T>
class SubsetListModel : public RecordListModelBase {
public:
    using List = QList<std::shared_ptr<T>>;
    using RecordListModelBase::RecordListModelBase;
    ~SubsetListModel() override
    {
        if (m_source.size() > kLarge) {
            releaseOffThread(std::move(m_source));
            releaseOffThread(std::move(m_rows));
        }
    }

    // Resets only when the list or the positions differ from the shown ones.
    void set(const List& source, std::vector<int> rows)
    {
        const bool sameSource = source.size() == m_source.size() && source.constData() == m_source.constData();
        if (sameSource && rows == m_rows)
            return;
        const bool counted = rows.size() != m_rows.size();
        List old = source;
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
    std::shared_ptr<T> at(int row) const
    {
        return row >= 0 && row < count() ? std::as_const(m_source)[m_rows[static_cast<std::size_t>(row)]] : nullptr;
    }
    const std::vector<int>& rows() const { return m_rows; }
    const List& source() const { return m_source; }

    int count() const override { return static_cast<int>(m_rows.size()); }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count(); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= count())
            return {};
        if (role == IndexRole)
            return index.row();
        return RecordListModel<T>::roleData(*at(index.row()), role);
    }
    QHash<int, QByteArray> roleNames() const override { return RecordListModel<T>::roles(); }
    void refreshMarks() override
    {
        if (count() > 0)
            emit dataChanged(index(0), index(count() - 1), {LikedRole, WatchedRole, ProgressRole});
    }
    void refreshRecord(const QString& id) override
    {
        for (int row = 0; row < count(); ++row)
            if (at(row)->id == id)
                emit dataChanged(index(row), index(row), {LikedRole, WatchedRole, ProgressRole});
    }

private:
    // Lists this long are let go on a worker.
    static constexpr qsizetype kLarge = 10000;
    List m_source;
    std::vector<int> m_rows;
};

using ContentSubsetListModel = SubsetListModel<ContentModel>;
using ChannelSubsetListModel = SubsetListModel<ChannelModel>;

} // namespace qiro
