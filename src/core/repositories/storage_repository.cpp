// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage_repository.h"

#include "core/repositories/store_keys.h"

#include <QCoro/QCoroFuture>
#include <QLoggingCategory>
#include <QPromise>
#include <QtConcurrent>

#include <atomic>

namespace qiro {

// Keeps opened stores in a table keyed by lower-case name and points two handles, the core one and
// the playlist one, at those in use. Both init methods await openStore, which does the file work
// on a worker thread, and change their handle only after it succeeds. Text then passes through
// read and write, which answer with an empty text or false while a store is missing or closed, so
// callers need no check of their own. Watched, favorite and hidden lists are comma-joined texts in
// the playlist store, split again on each request. The table and the handles have no lock, so
// calls belong on one thread.
Q_LOGGING_CATEGORY(lcStorage, "qiro.storage")

namespace {

std::string utf8(const QString& s) { return s.toStdString(); }

} // namespace

StorageRepository::StorageRepository(QString folder) : m_folder(std::move(folder)) { }

// Callers do not wait for their writes, so the last ones are waited for here before the handles
// go.
StorageRepository::~StorageRepository() { flush(); }

QCoro::Task<std::shared_ptr<store::FrameStore>> StorageRepository::openStore(const QString& name)
{
    // Names that differ only in case share one table entry; the store itself is opened under the
    // name as given.
    const QString key = name.toLower();
    // An entry can outlive its store when somebody closes the store through a shared handle. Such
    // an entry is not reused: the store is opened again and the insert below replaces it.
    if (auto it = m_open.constFind(key); it != m_open.constEnd() && (*it)->isOpen())
        co_return *it;
    // The worker gets its own copies, so it touches neither m_folder nor the caller's string while
    // this coroutine is suspended.
    const std::string folder = utf8(m_folder);
    const std::string storeName = utf8(name);
    // Opening reads the whole file (a cached catalogue can be large): never on the UI thread.
    // (The future is made in its own statement: GCC 12 mishandles temporaries inside co_await.)
    QFuture<std::pair<std::shared_ptr<store::FrameStore>, store::OpenError>> opening = QtConcurrent::run([folder, storeName]() {
        store::OpenError error;
        auto s = store::FrameStore::open(folder, storeName, &error);
        return std::make_pair(s, error);
    });
    auto result = co_await opening;
    if (!result.first) {
        // A later success does not clear these two fields, so they mean something only right after
        // an opening that failed.
        m_lastError = QString::fromStdString(result.second.message);
        m_lastErrorLocked = result.second.kind == store::OpenError::Kind::Locked;
        co_return std::shared_ptr<store::FrameStore>();
    }
    m_open.insert(key, result.first);
    co_return result.first;
}

QCoro::Task<> StorageRepository::closeStore(const QString& name)
{
    // The entry leaves the table before the closing starts, so openStore cannot hand out a store
    // that is shutting down. m_core or m_playlist may still point to it, which is why readers and
    // writers test isOpen() and not just the pointer.
    const auto s = m_open.take(name.toLower());
    if (!s)
        co_return;
    // Closing waits for the store's writer thread and its last writes.
    QFuture<void> closing = QtConcurrent::run([s] { s->close(); });
    co_await closing;
}

bool StorageRepository::isStoreOpen(const QString& name) const
{
    const auto s = m_open.value(name.toLower());
    return s && s->isOpen();
}

QCoro::Task<bool> StorageRepository::initCoreStorage()
{
    auto s = co_await openStore(keys::coreStoreName);
    if (!s)
        co_return false;
    m_core = std::move(s);
    co_return true;
}

QString StorageRepository::setBoxName(const QString& playlistId)
{
    QString safe = playlistId;
    for (QChar& c : safe) {
        // The ranges are spelled out because QChar::isLetter() would also accept letters outside
        // ASCII. For example "ab/12.3" becomes "qiro-tv-ab_12_3", and an accented letter becomes
        // "_".
        const ushort u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_';
        if (!ok)
            c = QLatin1Char('_');
    }
    return QString(keys::playlistStorePrefix) + safe;
}

QCoro::Task<bool> StorageRepository::initDataStroage(const QString& playlistId)
{
    auto s = co_await openStore(setBoxName(playlistId));
    if (!s) {
        qCWarning(lcStorage).noquote() << "cannot open the playlist store:" << m_lastError;
        co_return false;
    }
    // The previous playlist's store is only let go by this handle; it stays in m_open, still open,
    // until closeStore.
    m_playlist = std::move(s);
    co_return true;
}

QString StorageRepository::read(const std::shared_ptr<store::FrameStore>& s, const QString& key)
{
    if (!s || !s->isOpen())
        return {};
    const auto bytes = s->getTextShared(utf8(key));
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

bool StorageRepository::write(const std::shared_ptr<store::FrameStore>& s, const QString& key, const QString& value)
{
    if (!s || !s->isOpen())
        return false; // a closed playlist store drops writes
    return s->putText(utf8(key), utf8(value));
}

QString StorageRepository::getCoreData(const QString& key) const { return read(m_core, key); }

void StorageRepository::saveCoreData(const QString& key, const QString& value) { write(m_core, key, value); }

QString StorageRepository::getStringData(const QString& key) const { return read(m_playlist, key); }

bool StorageRepository::saveStringData(const QString& key, const QString& value) { return write(m_playlist, key, value); }

store::SharedBytes StorageRepository::getStringBytes(const QString& key) const
{
    if (!m_playlist || !m_playlist->isOpen())
        return {};
    return m_playlist->getTextShared(utf8(key));
}

void StorageRepository::saveStringBytes(const QString& key, store::SharedBytes bytes)
{
    if (!m_playlist || !m_playlist->isOpen() || !bytes)
        return;
    // No callback is passed, so a failed write goes unnoticed here; saveStringBytesWritten is the
    // variant that reports it.
    m_playlist->put(utf8(key), store::Value::text(std::move(bytes)));
}

QCoro::Task<bool> StorageRepository::saveStringBytesWritten(const QString& key, store::SharedBytes bytes)
{
    if (!m_playlist || !m_playlist->isOpen() || !bytes)
        co_return false;
    // (A future without a result: one given up unanswered ends the wait as a failure.)
    auto promise = std::make_shared<QPromise<void>>();
    // Shared with the callback, which may run on another thread; hence the atomic.
    auto ok = std::make_shared<std::atomic<bool>>(false);
    QFuture<void> written = promise->future();
    // The future is taken and the promise started before put(), because the callback could run
    // before put() returns.
    promise->start();
    m_playlist->put(utf8(key), store::Value::text(std::move(bytes)), [promise, ok](bool done) {
        // The result is stored before the promise finishes, since finishing resumes the waiting
        // coroutine, which reads it at once.
        ok->store(done);
        promise->finish();
    });
    co_await written;
    co_return ok->load();
}

QCoro::Task<> StorageRepository::clearCoreData()
{
    if (!m_core)
        co_return;
    QPromise<void> promise;
    QFuture<void> done = promise.future();
    // A QPromise can be moved but not copied, so the callback holds it through a shared pointer.
    // The future taken above stays tied to it after the move.
    auto shared = std::make_shared<QPromise<void>>(std::move(promise));
    shared->start();
    // The outcome of the clearing is ignored: the wait ends on failure as well, and the caller
    // cannot tell the two apart.
    m_core->clear([shared](bool) { shared->finish(); });
    co_await done;
}

QString StorageRepository::watchedKey(ContentsType kind)
{
    switch (kind) {
    case ContentsType::movie: return keys::watchedMovies;
    case ContentsType::episod: return keys::watchedEpisods;
    case ContentsType::series: return keys::watchedSeries;
    case ContentsType::channel: return keys::watchedChannels;
    // The empty key tells getWatchedContents to return an empty list without reading the store.
    default: return {};
    }
}

QString StorageRepository::favoriteKey(ContentsType kind)
{
    switch (kind) {
    case ContentsType::movie: return keys::favoriteMovies;
    case ContentsType::episod: return keys::favoriteEpisods;
    case ContentsType::series: return keys::favoriteSeries;
    case ContentsType::channel: return keys::favoriteChannels;
    default: return {};
    }
}

// Splitting an empty text would give one empty entry, so a list with nothing in it would seem to
// hold one id. "12,15" gives two entries.
QStringList StorageRepository::splitList(const QString& text) { return text.isEmpty() ? QStringList() : text.split(QLatin1Char(',')); }

QStringList StorageRepository::getWatchedContents(ContentsType kind) const
{
    const QString key = watchedKey(kind);
    return key.isEmpty() ? QStringList() : splitList(getStringData(key));
}

QStringList StorageRepository::getFavoriteContents(ContentsType kind) const
{
    const QString key = favoriteKey(kind);
    return key.isEmpty() ? QStringList() : splitList(getStringData(key));
}

QStringList StorageRepository::getLockedCategories(ContentsType kind) const { return hiddenCategories().idsOf(kind); }

// One key holds the hidden categories of all kinds, despite its name; idsOf() picks out those of
// one kind.
HiddenCategories StorageRepository::hiddenCategories() const { return HiddenCategories(splitList(getStringData(keys::lockedChannels))); }

void StorageRepository::flush()
{
    for (const auto& s : std::as_const(m_open))
        s->flush();
    // closeStore may have taken this store out of the table while the handle still points to it,
    // so the loop above can miss it.
    if (m_playlist)
        m_playlist->flush();
}

} // namespace qiro
