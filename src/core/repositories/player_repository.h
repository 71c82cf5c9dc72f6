// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/models/contents_type.h"
#include "core/net/http_client.h"
#include "core/player/player_engine.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>

namespace qiro {

class HttpClient;
class StorageRepository;
class UtilRepository;
struct ChannelModel;
struct ContentModel;
struct EpisodModel;
struct ProgramModel;
struct Session;

// The playback service: stream URLs of an Xtream playlist and the viewing history (watched marks,
// favourites, continue-watching positions) of the selected playlist.
class PlayerRepository {
public:
    PlayerRepository(std::shared_ptr<UtilRepository> util, std::shared_ptr<StorageRepository> storage, std::shared_ptr<Session> session);
    ~PlayerRepository();

    // kind: "live", "movie" or "series". Live channels take their extension from the stream-format
    // setting (or the playlist's own format), never from the channel.
    QString getPlayUrl(const QString& kind, const QString& id, const QString& extension) const;
    // The URL that plays a record: in an M3U playlist the record's own address, in an Xtream
    // playlist the server's (getPlayUrl).
    QString playUrl(const ChannelModel& channel) const;
    QString playUrl(const ContentModel& movie) const;
    QString playUrl(const EpisodModel& episode) const;

    // The addresses that replay a past programme of a channel now, the one to try first first (an
    // Xtream server's timeshift path, then its script; an M3U entry's one address); empty when the
    // programme cannot be replayed (archiveSpan says when it can).
    QStringList archiveUrls(const ChannelModel& channel, const ProgramModel& program) const;
    // The address to open of those: the first, unless its server answers it with 404 (servers that
    // only know the script form do) and there is a next one. Asks the server for the first bytes
    // only.
    QCoro::Task<QString> archiveUrl(QStringList urls);
    // How long and how far that question may go.
    static constexpr RequestLimits kArchiveProbe {std::chrono::seconds(15), 64 * 1024};

    // The history operations: false when the list could not be written (no open playlist store).
    QCoro::Task<bool> watched(ContentsType kind, QString entry);
    QCoro::Task<bool> liked(ContentsType kind, QString entry);
    QCoro::Task<bool> saveToContinueWatching(ContentsType kind, QString key, double progress);

    static QString continueKey(ContentsType kind);
    static QString progressText(double progress); // two decimals, always

    // The player half: steps of the volume (by 10, without bounds of their own) and of the
    // position (30 seconds back or forward, within the stream).
    static constexpr double kVolumeStep = 10;
    static constexpr std::chrono::seconds kSeekStep {30};
    static void volumDown(PlayerEngine& engine);
    static void volumUp(PlayerEngine& engine);
    static void seekPreview(PlayerEngine& engine);
    static void seekForward(PlayerEngine& engine);

    // What the audio or subtitle chooser offers: "auto", "no", and one track per language. Empty
    // `choices` means there is nothing to choose (the screen shows `emptyText` instead).
    struct TrackChooser {
        QString title;
        TrackList choices;
        int selected = -1; // the engine's current track among the choices, -1 when not there
        int dialogHeight = 0;
        QString emptyText;
    };
    static constexpr int kChooserWidth = 400;
    TrackChooser setSubtitle(const PlayerEngine& engine) const;
    TrackChooser setAutioTrack(const PlayerEngine& engine) const;
    static TrackList trackChoices(const TrackList& tracks);
    static int chooserHeight(int choices);

private:
    QString playUrl(const QString& m3uUrl, const QString& kind, const QString& id, const QString& extension) const;

    std::shared_ptr<UtilRepository> m_util;
    std::shared_ptr<StorageRepository> m_storage;
    std::shared_ptr<Session> m_session;
    std::unique_ptr<HttpClient> m_http; // made for the first archive question
};

} // namespace qiro
