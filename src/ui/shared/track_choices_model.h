// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/player/player_engine.h"

#include <QAbstractListModel>

namespace qiro {

class PlayerRepository;
class UtilRepository;

// The rows of the track chooser: one label per choice (AUTO, OFF, then the tracks' languages), the
// engine's current choice, the dialog's title, and its size, whose height follows the row count.
class TrackChoicesModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY choicesChanged)
    Q_PROPERTY(int selected READ selected NOTIFY choicesChanged)
    Q_PROPERTY(bool subtitles READ subtitles NOTIFY choicesChanged)
    Q_PROPERTY(int count READ count NOTIFY choicesChanged)
    Q_PROPERTY(int dialogWidth READ dialogWidth CONSTANT)
    Q_PROPERTY(int dialogHeight READ dialogHeight NOTIFY choicesChanged)

public:
    enum Role { LabelRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count(); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override { return {{LabelRole, "label"}}; }

    // Shows another chooser: `labels` name `tracks` row by row.
    void set(bool subtitles, QString title, TrackList tracks, QStringList labels, int selected);
    // Fills the rows with the engine's subtitle or audio tracks to choose from (AUTO and OFF in the
    // selected language first); false, after a toast, when there is nothing to choose.
    bool fill(bool subtitles, const PlayerEngine& engine, const PlayerRepository& player, UtilRepository& util);

    QString title() const { return m_title; }
    int selected() const { return m_selected; }
    bool subtitles() const { return m_subtitles; }
    int count() const { return static_cast<int>(m_labels.size()); }
    int dialogWidth() const;
    int dialogHeight() const;
    const QStringList& labels() const { return m_labels; }
    // The track of a row; none for a row that is not there.
    std::optional<Track> track(int row) const;

signals:
    void choicesChanged();

private:
    QString m_title;
    TrackList m_tracks;
    QStringList m_labels;
    int m_selected = -1;
    bool m_subtitles = true;
};

} // namespace qiro
