#include "playlist_controller.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/playlist_bloc.h"
#include "core/registry/service_registry.h"
#include "core/registry/session.h"
#include "core/repositories/playlist_repository.h"
#include "core/repositories/util_repository.h"

#include <QCoro/QCoroTimer>
#include <QPointer>

namespace qiro {

void PlaylistTilesModel::set(const PlayLists& playlists, const QString& selectedId)
{
    beginResetModel();
    m_playlists = playlists;
    m_selected = selectedId;
    endResetModel();
}

int PlaylistTilesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_playlists.size()) + 1;
}

QVariant PlaylistTilesModel::data(const QModelIndex& index, int role) const
{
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

PlaylistController::PlaylistController(QObject* parent) : PlaylistController(AppStores::current(), parent) { }

PlaylistController::PlaylistController(AppStores* stores, QObject* parent) : QObject(parent), m_stores(stores), m_tiles(this)
{
    m_loadingTimer.setSingleShot(true);
    connect(&m_loadingTimer, &QTimer::timeout, this, [this] {
        m_loading = false;
        emit loadingChanged();
    });
    if (m_stores)
        connect(m_stores->playlist(), &BlocBase::stateChanged, this, &PlaylistController::follow);
    follow();
}

void PlaylistController::follow()
{
    if (!m_stores)
        return;
    const PlayListState& s = m_stores->playlist()->state();
    m_tiles.set(s.list(), s.selectedPlaylistId.value_or(QString()));
}

QString PlaylistController::macAddress() const
{
    return session().macAddress;
}

QString PlaylistController::deviceKey() const
{
    return session().deviceKey;
}

QString PlaylistController::mainUrl() const
{
    return session().mainUrl;
}

QString PlaylistController::titleOf(const QString& id) const
{
    if (!m_stores)
        return {};
    for (const auto& p : m_stores->playlist()->state().list())
        if (p.id == id)
            return p.title;
    return {};
}

void PlaylistController::showLoading(int ms)
{
    m_loading = true;
    emit loadingChanged();
    m_loadingTimer.start(ms);
}

void PlaylistController::connectPlaylist(const QString& id)
{
    if (!m_stores || m_stores->playlist()->state().selectedPlaylistId == id)
        return;
    showLoading(kConnectLoadingMs);
    m_stores->playlist()->selectPlayList(m_stores, id, false);
}

void PlaylistController::deletePlaylist(const QString& id)
{
    showLoading(kDeleteLoadingMs);
    service<PlaylistRepository>()->deletePlaylist(m_stores, id);
}

AddPlaylistController::AddPlaylistController(QObject* parent) : AddPlaylistController(AppStores::current(), parent) { }

AddPlaylistController::AddPlaylistController(AppStores* stores, QObject* parent) : QObject(parent), m_stores(stores) { }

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
    saveAsync();
}

QCoro::Task<> AddPlaylistController::saveAsync()
{
    QPointer<AddPlaylistController> self(this);
    m_submitted = true;
    emit changed();
    if (m_name.isEmpty() || m_url.isEmpty() || (!m_general && (m_username.isEmpty() || m_password.isEmpty())))
        co_return;
    m_saving = true;
    emit changed();
    AppStores* stores = m_stores;
    auto adding = service<PlaylistRepository>()->addPlaylist(stores, m_name, m_general ? QString() : m_username,
                                                              m_general ? QString() : m_password, m_url,
                                                              m_general ? QStringLiteral("general") : QStringLiteral("xc"));
    const bool added = co_await adding;
    auto pause = QCoro::sleepFor(std::chrono::milliseconds(150));
    co_await pause;
    if (!self)
        co_return;
    // The first playlist of a device is connected at once.
    if (stores) {
        const PlayLists list = stores->playlist()->state().list();
        if (list.size() == 1)
            stores->playlist()->selectPlayList(stores, list.first().id, false);
    }
    m_saving = false;
    emit changed();
    emit finished(added);
    service<UtilRepository>()->showToast(added ? QStringLiteral("Success to add playlist") : QStringLiteral("Failed to add playlist"));
}

} // namespace qiro
