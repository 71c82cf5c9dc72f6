// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/blocs/bloc.h"
#include "core/models/playlist_model.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace qiro {

class PlaylistContext;

enum class PlayListProcessStatus { INIT, UPDATE, UPDATED, SELECTED };

struct PlayListState {
    PlayListProcessStatus status = PlayListProcessStatus::INIT;
    std::optional<PlayLists> playlists; // none until the first update
    std::optional<QString> selectedPlaylistId;
    bool operator==(const PlayListState&) const = default;
    PlayLists list() const { return playlists.value_or(PlayLists {}); }
};

struct UpdatePlayList {
    PlayLists playlists;
};

struct SelectPlayList {
    PlaylistContext* context = nullptr;
    QString id;
    bool fromSplash = false;
};

// The device's playlists and the selected one.
class PlayListBloc : public Bloc<PlayListState> {
    Q_OBJECT
public:
    // `select` runs the selection procedure (context, id, from-splash) for a selection asked for
    // from a screen; false when there was no playlist to select.
    using SelectFn = std::function<QCoro::Task<bool>(PlaylistContext*, QString, bool)>;
    explicit PlayListBloc(SelectFn select, QObject* parent = nullptr);

    void add(UpdatePlayList event);
    void add(SelectPlayList event);
    void updatePlayList(PlayLists playlists) { add(UpdatePlayList {std::move(playlists)}); }
    void selectPlayList(PlaylistContext* context, const QString& id, bool fromSplash) { add(SelectPlayList {context, id, fromSplash}); }

private:
    QCoro::Task<> onUpdate(UpdatePlayList event);
    QCoro::Task<> onSelect(SelectPlayList event);
    SelectFn m_select;
};

} // namespace qiro
