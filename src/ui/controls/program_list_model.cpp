// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/controls/program_list_model.h"

#include "core/repositories/util_repository.h"

namespace qiro {

QList<ProgramRow> programRows(const ProgramList& programs, qsizetype most, const std::function<QString(const ProgramModel&)>& time,
                              const std::optional<QDateTime>& now)
{
    QList<ProgramRow> rows;
    // A list shorter than `most` is taken whole, and a zero or negative `most` gives no rows. With
    // 3 programmes and `most` 5, three rows result.
    for (qsizetype i = 0; i < std::min(most, programs.size()); ++i) {
        const ProgramModel& p = *programs[i];
        // The values follow the member order of ProgramRow. `playable` is not given and stays
        // false, so a caller that knows the answer must set it. Without `now` no row is live.
        rows.append({UtilRepository::programTitle(p), time(p), now && p.isOnAir(*now), p.hasArchive});
    }
    return rows;
}

QVariant ProgramListModel::data(const QModelIndex& index, int role) const
{
    // Refuses an invalid index, one of another model, a row out of range and one with a parent, so
    // the `at` below stays in bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ProgramRow& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole: return row.title;
    case TimeRole: return row.time;
    case LiveRole: return row.live;
    case ArchiveRole: return row.archive;
    case PlayableRole: return row.playable;
    default: return {};
    }
}

QHash<int, QByteArray> ProgramListModel::roleNames() const
{
    return {{TitleRole, "title"}, {TimeRole, "time"}, {LiveRole, "live"}, {ArchiveRole, "archive"}, {PlayableRole, "playable"}};
}

void ProgramListModel::setRows(QList<ProgramRow> rows)
{
    if (rows == m_rows)
        return;
    // Taken before the move, because `rows` must not be relied on afterwards.
    const bool sameCount = rows.size() == m_rows.size();
    if (sameCount && !rows.isEmpty()) {
        m_rows = std::move(rows);
        // No roles are named, which tells views that all of them may have changed. Going from 5
        // rows to 5 others signals rows 0 to 4 and lets views keep their delegates and scroll
        // position.
        emit dataChanged(index(0), index(count() - 1));
        return;
    }
    // Two empty lists are equal and have already returned, so this point is reached only when the
    // count differs, as from 5 rows to 3. Views then rebuild their delegates.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (!sameCount)
        emit countChanged();
}

QVariantMap ProgramListModel::get(int row) const
{
    // A view may ask before the rows arrive; it gets an empty map, whose fields read as undefined
    // in QML.
    if (row < 0 || row >= count())
        return {};
    const ProgramRow& r = m_rows.at(row);
    return {{QStringLiteral("title"), r.title},
            {QStringLiteral("time"), r.time},
            {QStringLiteral("live"), r.live},
            {QStringLiteral("archive"), r.archive},
            {QStringLiteral("playable"), r.playable}};
}

} // namespace qiro
