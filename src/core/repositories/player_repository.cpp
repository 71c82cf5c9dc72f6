#include "player_repository.h"

#include "core/registry/session.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/store_keys.h"

#include <QStringList>

namespace qiro {

namespace {

// The history lists keep their empty pieces: "" splits into one empty entry, which is why the
// first watched id is stored as "id," and the first favourite as ",id".
QStringList splitKeepingEmpty(const QString& text)
{
    return text.split(QLatin1Char(','));
}

} // namespace

PlayerRepository::PlayerRepository(std::shared_ptr<UtilRepository> util, std::shared_ptr<StorageRepository> storage,
                                   std::shared_ptr<Session> session)
    : m_util(std::move(util)), m_storage(std::move(storage)), m_session(std::move(session))
{
}

QString PlayerRepository::getPlayUrl(const QString& kind, const QString& id, const QString& extension) const
{
    QString ext = extension;
    if (kind == QLatin1String("live")) {
        const QString format = m_storage->getCoreData(keys::streamFormat);
        ext = format == QLatin1String("1") ? QStringLiteral("ts")
            : format == QLatin1String("2") ? QStringLiteral("m3u8")
                                           : m_session->liveStreamExtension;
    }
    const Session& s = *m_session;
    return s.xtreamHost + QLatin1Char('/') + kind + QLatin1Char('/') + s.xtreamUsername + QLatin1Char('/') + s.xtreamPassword
        + QLatin1Char('/') + id + QLatin1Char('.') + ext;
}

QCoro::Task<bool> PlayerRepository::watched(ContentsType kind, QString entry)
{
    const QString key = StorageRepository::watchedKey(kind);
    if (key.isEmpty())
        co_return false;
    QStringList list = splitKeepingEmpty(m_storage->getStringData(key));
    if (list.contains(entry))
        co_return m_storage->playlistStoreIsOpen();
    list.prepend(entry);
    co_return m_storage->saveStringData(key, list.join(QLatin1Char(',')));
}

QCoro::Task<bool> PlayerRepository::liked(ContentsType kind, QString entry)
{
    const QString key = StorageRepository::favoriteKey(kind);
    if (key.isEmpty())
        co_return false;
    QStringList list = splitKeepingEmpty(m_storage->getStringData(key));
    const qsizetype at = list.indexOf(entry);
    if (at >= 0)
        list.removeAt(at);
    else
        list.append(entry);
    co_return m_storage->saveStringData(key, list.join(QLatin1Char(',')));
}

QString PlayerRepository::continueKey(ContentsType kind)
{
    return kind == ContentsType::episod ? QString(keys::continueWatchEpisods) : QString(keys::continueWatchMovies);
}

QString PlayerRepository::progressText(double progress)
{
    return QString::number(progress, 'f', 2);
}

QCoro::Task<bool> PlayerRepository::saveToContinueWatching(ContentsType kind, QString key, double progress)
{
    const QString listKey = continueKey(kind);
    const QString entry = key + QLatin1Char('-') + progressText(progress);
    QStringList list = splitKeepingEmpty(m_storage->getStringData(listKey));
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].section(QLatin1Char('-'), 0, 0) == key) {
            list.removeAt(i);
            break;
        }
    }
    list.prepend(entry);
    co_return m_storage->saveStringData(listKey, list.join(QLatin1Char(',')));
}

} // namespace qiro
