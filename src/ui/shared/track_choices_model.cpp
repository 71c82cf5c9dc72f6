// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/shared/track_choices_model.h"

#include "core/repositories/player_repository.h"
#include "core/repositories/util_repository.h"
#include "core/util/text_keys.h"

namespace qiro {

// Holds the choices of one track dialog as parallel lists of labels and tracks, where the same row
// number picks from both. fill() gets the choices from PlayerRepository, derives the labels and
// passes everything to set(), which swaps the whole content in one model reset. The row count
// comes from the labels.
QVariant TrackChoicesModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return role == LabelRole || role == Qt::DisplayRole ? QVariant(m_labels.at(index.row())) : QVariant();
}

void TrackChoicesModel::set(bool subtitles, QString title, TrackList tracks, QStringList labels, int selected)
{
    // The reset makes views drop their old indexes before the lists change. The properties are not
    // covered by it, hence the separate choicesChanged once all the fields are in place.
    beginResetModel();
    m_subtitles = subtitles;
    m_title = std::move(title);
    m_tracks = std::move(tracks);
    m_labels = std::move(labels);
    m_selected = selected;
    endResetModel();
    emit choicesChanged();
}

bool TrackChoicesModel::fill(bool subtitles, const PlayerEngine& engine, const PlayerRepository& player, UtilRepository& util)
{
    const PlayerRepository::TrackChooser c = subtitles ? player.setSubtitle(engine) : player.setAutioTrack(engine);
    // Returning before set() leaves the rows of the previous chooser untouched.
    if (c.choices.isEmpty()) {
        util.showToast(c.emptyText);
        return false;
    }
    QStringList labels;
    // Each choice adds exactly one label, an empty one for a track without a language, which keeps
    // rows and tracks aligned.
    for (const Track& t : c.choices) {
        if (t.id == QLatin1String("no"))
            labels << util.getText(text::off).toUpper();
        else if (t.id == QLatin1String("auto"))
            labels << util.getText(text::auto_).toUpper();
        else
            labels << t.language.value_or(QString()).toUpper();
    }
    set(subtitles, c.title, c.choices, labels, c.selected);
    return true;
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
