// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// List models over shared record lists: they hold the store's list itself (no copy of the records),
// reset only when the list is a different one, and refresh rows whose marks changed in place.

#include "core/models/catalogue.h"

#include <QAbstractListModel>
#include <QHash>

#include <functional>

namespace qiro {

class RecordListModelBase : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;
    virtual int count() const = 0;
    // Refreshes the mark roles of every row (after marks changed in place, e.g. cleared lists).
    Q_INVOKABLE virtual void refreshMarks() = 0;
    // Refreshes the row of one record.
    Q_INVOKABLE virtual void refreshRecord(const QString& id) = 0;

signals:
    void countChanged();
};

enum RecordRole {
    IdRole = Qt::UserRole + 1,
    TitleRole,
    IconRole,
    CategoryIdRole,
    RatingRole,
    ExtensionRole,
    AddedAtRole,
    TrailerRole,
    UrlRole,
    LikedRole,
    WatchedRole,
    ProgressRole,
    ArchiveRole,
    SeasonRole,
    SeriesIdRole,
    NumberRole,
    CoverRole,
    IndexRole,
};

template<class T>
class RecordListModel : public RecordListModelBase {
public:
    using List = QList<std::shared_ptr<T>>;
    using RecordListModelBase::RecordListModelBase;

    void setRecords(const List& records)
    {
        if (records.isSharedWith(m_records) && records.size() == m_records.size())
            return; // the same list published again: its marks may have changed, rows have not
        beginResetModel();
        m_records = records;
        endResetModel();
        emit countChanged();
    }
    const List& records() const { return m_records; }
    std::shared_ptr<T> at(int row) const { return row >= 0 && row < m_records.size() ? m_records[row] : nullptr; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : static_cast<int>(m_records.size()); }
    int count() const override { return static_cast<int>(m_records.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_records.size())
            return {};
        if (role == IndexRole)
            return index.row();
        return roleData(*m_records[index.row()], role);
    }
    QHash<int, QByteArray> roleNames() const override { return roles(); }
    // The roles of T's rows and their values (shared with the models that show part of a list).
    static QHash<int, QByteArray> roles();
    static QVariant roleData(const T& r, int role);

    void refreshMarks() override
    {
        if (!m_records.isEmpty())
            emit dataChanged(index(0), index(static_cast<int>(m_records.size()) - 1), {LikedRole, WatchedRole, ProgressRole});
    }
    void refreshRecord(const QString& id) override
    {
        if constexpr (requires(T t) { t.id; }) {
            for (int row = 0; row < m_records.size(); ++row)
                if (m_records[row]->id == id)
                    emit dataChanged(index(row), index(row), {LikedRole, WatchedRole, ProgressRole});
        }
    }

private:
    List m_records;
};

using CategoryListModel = RecordListModel<CategoryModel>;
using ContentListModel = RecordListModel<ContentModel>;
using ChannelListModel = RecordListModel<ChannelModel>;
using SeasonListModel = RecordListModel<SeasonModel>;
using EpisodListModel = RecordListModel<EpisodModel>;

} // namespace qiro
