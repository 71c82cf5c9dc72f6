// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/registry/services.h"
#include "core/repositories/playlist_context.h"

#include <QObject>

#include <memory>

namespace qiro {

class ContentBloc;
class ContentIndexCache;
class SearchIndexCache;
class EpisodsBloc;
class LocalizationBloc;
class PlayListBloc;
class ThemeBloc;
class UserBloc;

// The root's stores: one instance of each, created when a screen first reads it, living for the
// whole process. Their repositories are the ones handed in. They are the playlist repository's
// context: what it changes when playlists load, change and are selected.
class AppStores : public QObject, public PlaylistContext {
    Q_OBJECT
public:
    explicit AppStores(Services services, QObject* parent = nullptr);
    ~AppStores() override;

    const Services& services() const { return m_services; }

    LocalizationBloc* localization();
    ThemeBloc* theme();
    PlayListBloc* playlist();
    EpisodsBloc* episods();
    UserBloc* user();
    ContentBloc* content();
    // The sorted orders and category groups of the content store's movie and series lists.
    ContentIndexCache* contentIndex();
    // The lower-cased titles of the content store's catalogue, for the search screen.
    SearchIndexCache* searchIndex();

    QObject* lifetime() override { return this; }
    PlayLists playlists() const override;
    std::optional<QString> selectedPlaylistId() const override;
    void playlistsUpdated(PlayLists playlists) override;
    void playlistSelected(const QString& id, bool fromSplash) override;
    void loadCatalogue(const QString& m3uUrl) override;
    void clearCatalogue() override;
    void expiryUpdated(const QString& expDate) override;
    void homeDue() override;

signals:
    // The selection made at start-up is done: the home screen replaces every screen.
    void homeRequested();
    // A stream to play outside any playlist (a file's path or a URL), handed over by a later start
    // of the program: its screen goes on top of whatever is shown.
    void streamRequested(const QString& address);

private:
    Services m_services;
    LocalizationBloc* m_localization = nullptr;
    ThemeBloc* m_theme = nullptr;
    PlayListBloc* m_playlist = nullptr;
    EpisodsBloc* m_episods = nullptr;
    UserBloc* m_user = nullptr;
    ContentBloc* m_content = nullptr;
    ContentIndexCache* m_contentIndex = nullptr;
    SearchIndexCache* m_searchIndex = nullptr;
};

} // namespace qiro
