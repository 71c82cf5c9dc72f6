// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include "core/models/catalogue.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>

#include <functional>

namespace qiro {

// One programme as a guide row shows it: the decoded title, the time text its screen chose (a
// start, or a start and a stop), whether it is on air, whether the service keeps it to replay, and
// whether the player can replay it now.
struct ProgramRow {
    QString title;
    QString time;
    bool live = false;
    bool archive = false;
    bool playable = false;

    bool operator==(const ProgramRow&) const = default;
};

// The rows of the first `most` programmes of a guide: titles decoded, each time text as `time`
// writes it, and the one on air at `now` marked live (when `now` is given).
QList<ProgramRow> programRows(const ProgramList& programs, qsizetype most, const std::function<QString(const ProgramModel&)>& time,
                              const std::optional<QDateTime>& now = std::nullopt);

// The guide rows of the live TV screen, the control bar and the catch-up screens. Setting the same
// rows again changes nothing, so a refresh that brings no news does not rebuild a delegate.
class ProgramListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { TitleRole = Qt::UserRole + 1, TimeRole, LiveRole, ArchiveRole, PlayableRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : static_cast<int>(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(m_rows.size()); }
    const QList<ProgramRow>& rows() const { return m_rows; }
    const ProgramRow& at(int row) const { return m_rows.at(row); }
    void setRows(QList<ProgramRow> rows);

    // One row as a plain map (title, time, live, archive, playable), for a view that shows a fixed row.
    Q_INVOKABLE QVariantMap get(int row) const;

signals:
    void countChanged();

private:
    QList<ProgramRow> m_rows;
};

} // namespace qiro
