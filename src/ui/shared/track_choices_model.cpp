// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/shared/track_choices_model.h"

#include "core/repositories/player_repository.h"

namespace qiro {

QVariant TrackChoicesModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return role == LabelRole || role == Qt::DisplayRole ? QVariant(m_labels.at(index.row())) : QVariant();
}

void TrackChoicesModel::set(bool subtitles, QString title, TrackList tracks, QStringList labels, int selected)
{
    beginResetModel();
    m_subtitles = subtitles;
    m_title = std::move(title);
    m_tracks = std::move(tracks);
    m_labels = std::move(labels);
    m_selected = selected;
    endResetModel();
    emit choicesChanged();
}

int TrackChoicesModel::dialogWidth() const { return PlayerRepository::kChooserWidth; }

int TrackChoicesModel::dialogHeight() const { return PlayerRepository::chooserHeight(count()); }

std::optional<Track> TrackChoicesModel::track(int row) const
{
    if (row < 0 || row >= m_tracks.size())
        return std::nullopt;
    return m_tracks.at(row);
}

} // namespace qiro
