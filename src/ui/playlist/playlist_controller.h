// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/models/playlist_model.h"
#include "ui/controls/screen_controller.h"

#include <memory>
#include <QPointer>
#include <QAbstractListModel>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace qiro {

struct Session;
class PlaylistRepository;
class PlayListBloc;

// The playlist tiles: one per playlist of the device, then the "add" tile.
class PlaylistTilesModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, SelectedRole, AddTileRole };
    using QAbstractListModel::QAbstractListModel;
    void set(const PlayLists& playlists, const QString& selectedId);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    PlayLists m_playlists;
    QString m_selected;
};

// The playlist screen: connect, delete, the loading view that follows them, and the portal details.
class PlaylistController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractListModel* tiles READ tiles CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString macAddress READ macAddress CONSTANT)
    Q_PROPERTY(QString deviceKey READ deviceKey CONSTANT)
    Q_PROPERTY(QString mainUrl READ mainUrl CONSTANT)
public:
    explicit PlaylistController(QObject* parent = nullptr);
    PlaylistController(AppStores* stores, QObject* parent);

    // How long the loading view hides the list after a connect (so that no second connect can
    // start meanwhile) and after a delete.
    static constexpr std::chrono::seconds kConnectLoading {8};
    static constexpr std::chrono::seconds kDeleteLoading {5};

    PlaylistTilesModel* tiles() { return &m_tiles; }
    bool loading() const { return m_loading; }
    QString macAddress() const;
    QString deviceKey() const;
    QString mainUrl() const;

    // Selects another playlist (the selected one: nothing); the loading view stays for 8 seconds.
    Q_INVOKABLE void connectPlaylist(const QString& id);
    // Deletes a playlist on the service; the loading view stays for 5 seconds.
    Q_INVOKABLE void deletePlaylist(const QString& id);
    Q_INVOKABLE QString titleOf(const QString& id) const;

signals:
    void loadingChanged();

private:
    void attach(AppStores& stores) override;
    void follow();
    void showLoading(std::chrono::milliseconds time);

    PlaylistTilesModel m_tiles;
    bool m_loading = false;
    QTimer m_loadingTimer;
    QPointer<AppStores> m_stores;
    PlayListBloc* m_playlist = nullptr;
    std::shared_ptr<PlaylistRepository> m_playlistRepository;
    std::shared_ptr<const Session> m_session;
};

// The add form: General (a playlist URL) or XC (Xtream host, user name and password).
class AddPlaylistController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isGeneral READ isGeneral WRITE setGeneral NOTIFY changed)
    Q_PROPERTY(bool submitted READ submitted NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QString url MEMBER m_url NOTIFY changed)
    Q_PROPERTY(QString username MEMBER m_username NOTIFY changed)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY changed)
    Q_PROPERTY(bool nameValid READ nameValid NOTIFY changed)
    Q_PROPERTY(bool urlValid READ urlValid NOTIFY changed)
    Q_PROPERTY(bool usernameValid READ usernameValid NOTIFY changed)
    Q_PROPERTY(bool passwordValid READ passwordValid NOTIFY changed)
public:
    explicit AddPlaylistController(QObject* parent = nullptr) : ScreenController(parent) { }
    AddPlaylistController(AppStores* stores, QObject* parent) : ScreenController(parent) { wire(*stores); }

    bool isGeneral() const { return m_general; }
    void setGeneral(bool general);
    bool submitted() const { return m_submitted; }
    bool saving() const { return m_saving; }
    // A field is marked once Save was pressed and it is still empty.
    bool nameValid() const { return !m_submitted || !m_name.isEmpty(); }
    bool urlValid() const { return !m_submitted || !m_url.isEmpty(); }
    bool usernameValid() const { return !m_submitted || !m_username.isEmpty(); }
    bool passwordValid() const { return !m_submitted || !m_password.isEmpty(); }
    void setFields(const QString& name, const QString& url, const QString& username, const QString& password);

    Q_INVOKABLE void save();

signals:
    void changed();
    // The form is done: it closes, and the toast tells the result.
    void finished(bool added);

private:
    void attach(AppStores& stores) override;
    QCoro::Task<> saveAsync();

    bool m_general = true;
    bool m_submitted = false;
    bool m_saving = false;
    QString m_name, m_url, m_username, m_password;
    QPointer<AppStores> m_stores;
};

} // namespace qiro
