// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/models/playlist_model.h"
#include "core/repositories/playlist_context.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace qiro {

class DataEncodeRepository;
class HttpClient;
class StorageRepository;
class UtilRepository;
struct Session;

// The device's link to the playlist service (identity, languages, playlists), adding and deleting
// playlists there, and selecting a playlist: its store, its stream format, Xtream or M3U.
class PlaylistRepository {
public:
    // `defaultPortal`: the portal address shown until the service or the core store names one.
    PlaylistRepository(std::shared_ptr<StorageRepository> storage, std::shared_ptr<UtilRepository> util,
                       std::shared_ptr<DataEncodeRepository> encode, std::shared_ptr<Session> session, QString defaultPortal);
    ~PlaylistRepository();

    // The device identity saved by the last answer (the splash screen shows it while it waits).
    void restoreIdentity();
    // What the service answers, else the saved playlists. False when neither is there (the
    // service unreachable on a first start): a toast says kConnectFailed.
    QCoro::Task<bool> load(PlaylistContext* context);
    QCoro::Task<> loadData(PlaylistContext* context, bool fromLocal, json::Json payload);
    QCoro::Task<bool> loadLocalContents(PlaylistContext* context);
    static constexpr char kConnectFailed[] = "Failed to connect server";
    QCoro::Task<bool> addPlaylist(PlaylistContext* context, QString name, QString username, QString password, QString url, QString type);
    QCoro::Task<bool> deletePlaylist(PlaylistContext* context, QString id);

    // False when there is no playlist to select, or when its store cannot be opened (a toast
    // says so; the previous playlist stays selected).
    QCoro::Task<bool> select(PlaylistContext* context, QString id, bool fromSplash);
    void setStreamFormat(const QString& url);

    QCoro::Task<bool> checkIsXtreme(PlaylistContext* context, QString url);
    QCoro::Task<bool> login(PlaylistContext* context);

    // One request to the service: the scrambled envelope in, the decoded payload out (nullopt when
    // the answer is not a JSON object whose "data" decodes to a value).
    QCoro::Task<std::optional<json::Json>> post(QString url, json::Json request);
    QByteArray envelope(const json::Json& request) const;

    HttpClient* http() const { return m_http.get(); }

private:
    QCoro::Task<std::optional<json::Json>> postEnvelope(QString url, QByteArray body);
    void setIdentity(const QString& macAddress, const QString& deviceKey);
    void applyLanguages(const json::Json& languages);

    std::shared_ptr<StorageRepository> m_storage;
    std::shared_ptr<UtilRepository> m_util;
    std::shared_ptr<DataEncodeRepository> m_encode;
    std::shared_ptr<Session> m_session;
    std::unique_ptr<HttpClient> m_http;
};

} // namespace qiro
