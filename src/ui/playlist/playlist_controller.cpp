// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "playlist_controller.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/playlist_bloc.h"
#include "core/registry/session.h"
#include "core/repositories/playlist_repository.h"
#include "core/repositories/util_repository.h"

#include <QCoro/QCoroTimer>
#include <QPointer>

namespace qiro {

namespace {
// The add form stays on its spinner this long after the answer, before it closes.
constexpr std::chrono::milliseconds kPauseAfterSave {150};
} // namespace

// Everything is replaced inside one model reset, because the number of tiles and the selected mark
// can both change. Views drop their old indexes and read the rows anew.
void PlaylistTilesModel::set(const PlayLists& playlists, const QString& selectedId)
{
    beginResetModel();
    m_playlists = playlists;
    m_selected = selectedId;
    endResetModel();
}

int PlaylistTilesModel::rowCount(const QModelIndex& parent) const
{
    // The extra row is the add tile: three playlists give four rows, with the add tile at row 3,
    // and an empty list still gives one. A valid parent has no children, as the list is flat.
    return parent.isValid() ? 0 : static_cast<int>(m_playlists.size()) + 1;
}

QVariant PlaylistTilesModel::data(const QModelIndex& index, int role) const
{
    // A row equal to the list's size is let through, since it is the add tile. It has no entry in
    // m_playlists, so the roles below that read the list test `add` before they index it.
    if (!index.isValid() || index.row() > m_playlists.size())
        return {};
    const bool add = index.row() == m_playlists.size();
    switch (role) {
    case AddTileRole: return add;
    case IdRole: return add ? QString() : m_playlists[index.row()].id;
    case TitleRole: return add ? QStringLiteral("Add Playlist") : m_playlists[index.row()].title;
    case SelectedRole: return !add && m_playlists[index.row()].id == m_selected;
    default: return {};
    }
}

QHash<int, QByteArray> PlaylistTilesModel::roleNames() const
{
    return {{IdRole, "playlistId"}, {TitleRole, "title"}, {SelectedRole, "isSelected"}, {AddTileRole, "isAddTile"}};
}

PlaylistController::PlaylistController(QObject* parent) : ScreenController(parent), m_tiles(this)
{
    m_loadingTimer.setSingleShot(true);
    connect(&m_loadingTimer, &QTimer::timeout, this, [this] {
        m_loading = false;
        emit loadingChanged();
    });
}

// Delegating sets up the timer's connection before the stores are wired.
PlaylistController::PlaylistController(AppStores* stores, QObject* parent) : PlaylistController(parent) { wire(*stores); }

void PlaylistController::attach(AppStores& stores)
{
    m_stores = &stores;
    m_playlist = stores.playlist();
    m_playlistRepository = stores.services().playlists;
    m_session = stores.services().session;
    connect(m_playlist, &BlocBase::stateChanged, this, &PlaylistController::follow);
    // The signal only tells of later changes, so the tiles are filled once by hand from the state
    // the store already has.
    follow();
}

void PlaylistController::follow()
{
    const PlayListState& s = m_playlist->state();
    m_tiles.set(s.list(), s.selectedPlaylistId.value_or(QString()));
}

QString PlaylistController::macAddress() const { return m_session->macAddress; }

QString PlaylistController::deviceKey() const { return m_session->deviceKey; }

QString PlaylistController::mainUrl() const { return m_session->mainUrl; }

QString PlaylistController::titleOf(const QString& id) const
{
    for (const auto& p : m_playlist->state().list())
        if (p.id == id)
            return p.title;
    return {};
}

// The timer alone ends the loading view, not the outcome of the connect or delete that raised it.
void PlaylistController::showLoading(std::chrono::milliseconds time)
{
    m_loading = true;
    emit loadingChanged();
    // Starting a running timer begins its time anew: a delete 2 seconds after a connect ends the
    // loading view at 7 seconds, not at 8.
    m_loadingTimer.start(time);
}

void PlaylistController::connectPlaylist(const QString& id)
{
    // The selected id is optional; while none is selected the comparison is false and the connect
    // goes ahead.
    if (m_playlist->state().selectedPlaylistId == id)
        return;
    showLoading(kConnectLoading);
    m_playlist->selectPlayList(m_stores, id, false);
}

void PlaylistController::deletePlaylist(const QString& id)
{
    showLoading(kDeleteLoading);
    m_playlistRepository->deletePlaylist(m_stores, id);
}

void AddPlaylistController::setGeneral(bool general)
{
    if (m_general == general)
        return;
    m_general = general;
    emit changed();
}

void AddPlaylistController::setFields(const QString& name, const QString& url, const QString& username, const QString& password)
{
    m_name = name;
    m_url = url;
    m_username = username;
    m_password = password;
    emit changed();
}

void AddPlaylistController::save()
{
    // saveAsync sets m_saving before its first wait, so a second press during a save finds it set
    // and starts nothing.
    if (!m_saving)
        saveAsync();
}

QCoro::Task<> AddPlaylistController::saveAsync()
{
    // The form and the stores can both be destroyed during the waits below. These weak pointers
    // become null then, and each is tested again before it is used after a wait.
    QPointer<AddPlaylistController> self(this);
    QPointer<AppStores> stores = m_stores;
    m_submitted = true;
    emit changed();
    // The check comes after m_submitted is set, so a refused attempt still marks the empty fields.
    // User name and password count only in the XC form. m_saving is still false here, so the user
    // can correct the fields and save again.
    if (!stores || m_name.isEmpty() || m_url.isEmpty() || (!m_general && (m_username.isEmpty() || m_password.isEmpty())))
        co_return;
    m_saving = true;
    emit changed();
    // A copy, so that the repositories it holds outlive the stores: the toast is shown even when
    // those are gone.
    const Services services = stores->services();
    auto adding = services.playlists->addPlaylist(stores, m_name, m_general ? QString() : m_username, m_general ? QString() : m_password,
                                                  m_url, m_general ? QStringLiteral("general") : QStringLiteral("xc"));
    const bool added = co_await adding;
    auto pause = QCoro::sleepFor(kPauseAfterSave);
    co_await pause;
    // The answer is handled even when the form went away meanwhile: the user still learns the
    // outcome, and the first playlist of a device is still connected.
    if (stores) {
        // The list is held by value, so the id handed on stays valid while the selection changes
        // the store's state.
        const PlayLists list = stores->playlist()->state().list();
        if (list.size() == 1)
            stores->playlist()->selectPlayList(stores, list.first().id, false);
    }
    services.util->showToast(added ? QStringLiteral("Success to add playlist") : QStringLiteral("Failed to add playlist"));
    // Up to here only locals were used since the wait; the lines below touch members and need the
    // form to exist.
    if (!self)
        co_return;
    m_saving = false;
    emit changed();
    // Emitted last, with saving already off: no member is touched afterwards, so a listener may
    // close the form.
    emit finished(added);
}

void AddPlaylistController::attach(AppStores& stores) { m_stores = &stores; }

} // namespace qiro
