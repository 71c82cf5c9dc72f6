#pragma once

#include "core/models/contents_type.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace qiro {

class StorageRepository;
class UtilRepository;
struct Session;

// The playback service: stream URLs of an Xtream playlist and the viewing history (watched marks,
// favourites, continue-watching positions) of the selected playlist.
class PlayerRepository {
public:
    PlayerRepository(std::shared_ptr<UtilRepository> util, std::shared_ptr<StorageRepository> storage, std::shared_ptr<Session> session);

    // kind: "live", "movie" or "series". Live channels take their extension from the stream-format
    // setting (or the playlist's own format), never from the channel.
    QString getPlayUrl(const QString& kind, const QString& id, const QString& extension) const;

    // The history operations: false when the list could not be written (no open playlist store).
    QCoro::Task<bool> watched(ContentsType kind, QString entry);
    QCoro::Task<bool> liked(ContentsType kind, QString entry);
    QCoro::Task<bool> saveToContinueWatching(ContentsType kind, QString key, double progress);

    static QString continueKey(ContentsType kind);
    static QString progressText(double progress); // two decimals, always

private:
    std::shared_ptr<UtilRepository> m_util;
    std::shared_ptr<StorageRepository> m_storage;
    std::shared_ptr<Session> m_session;
};

} // namespace qiro
