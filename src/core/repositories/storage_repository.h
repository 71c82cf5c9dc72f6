// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/models/contents_type.h"
#include "core/models/hidden_categories.h"
#include "store/frame_store.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <QHash>

#include <memory>

namespace qiro {

// Text-in, text-out access to the two open stores: the core store (device-wide) and the store of
// the selected playlist. Reads come from memory; writes are not waited for by their callers.
class StorageRepository {
public:
    explicit StorageRepository(QString folder);
    ~StorageRepository();

    const QString& folder() const { return m_folder; }

    // Opens "hive-qiro-tv-box". False (and lastError()) when it cannot be opened.
    QCoro::Task<bool> initCoreStorage();
    QString lastError() const { return m_lastError; }
    // The last failed opening failed because another program holds the store.
    bool lastErrorIsLocked() const { return m_lastErrorLocked; }

    // "qiro-tv-" + the id, with every character other than a letter, a digit, "-" or "_"
    // replaced by "_" so that a name never reaches outside the store folder.
    static QString setBoxName(const QString& playlistId);

    // Opens (or reuses) the playlist's store and makes it the playlist store. False (and
    // lastError()) when it cannot be opened: the playlist store is then left as it was.
    QCoro::Task<bool> initDataStroage(const QString& playlistId);

    QString getCoreData(const QString& key) const;
    void saveCoreData(const QString& key, const QString& value);
    QString getStringData(const QString& key) const;
    // False when the write was dropped (no playlist store, or a closed one).
    bool saveStringData(const QString& key, const QString& value);
    bool playlistStoreIsOpen() const { return m_playlist && m_playlist->isOpen(); }
    QCoro::Task<> clearCoreData();

    // Raw bytes of a playlist-store value (a cached catalogue can be tens of megabytes; it is
    // handed to a worker thread without converting or copying it).
    store::SharedBytes getStringBytes(const QString& key) const;
    void saveStringBytes(const QString& key, store::SharedBytes bytes);
    // The same, finished when the bytes are in the file (true) or the write failed (false); the
    // store then holds no reference to them.
    QCoro::Task<bool> saveStringBytesWritten(const QString& key, store::SharedBytes bytes);

    QStringList getWatchedContents(ContentsType kind) const;
    QStringList getFavoriteContents(ContentsType kind) const;
    // The ids of the categories of `kind` hidden in the selected playlist (see HiddenCategories).
    QStringList getLockedCategories(ContentsType kind) const;
    // The selected playlist's hidden categories of every kind.
    HiddenCategories hiddenCategories() const;

    static QString watchedKey(ContentsType kind); // "" for kinds without a list
    static QString favoriteKey(ContentsType kind); // "" for kinds without a list

    // Opens (or finds open) any named store of the folder, waiting while the same store is being
    // opened elsewhere. A store once opened stays open for the life of the program (a second
    // selection of its playlist finds it at once, and no other program can write into it).
    QCoro::Task<std::shared_ptr<store::FrameStore>> openStore(const QString& name);
    // Closes a store (its file and lock) on a worker thread; while it is the playlist store, that
    // handle reads empty values and drops writes until the next selection.
    QCoro::Task<> closeStore(const QString& name);
    bool isStoreOpen(const QString& name) const;
    QStringList openStoreNames() const { return m_open.keys(); }

    // Waits until every write made so far is on disk (used before the process exits, and by tests).
    void flush();

    std::shared_ptr<store::FrameStore> coreStore() const { return m_core; }
    std::shared_ptr<store::FrameStore> playlistStore() const { return m_playlist; }

private:
    static QString read(const std::shared_ptr<store::FrameStore>& s, const QString& key);
    static bool write(const std::shared_ptr<store::FrameStore>& s, const QString& key, const QString& value);
    static QStringList splitList(const QString& text);

    QString m_folder;
    QString m_lastError;
    bool m_lastErrorLocked = false;
    std::shared_ptr<store::FrameStore> m_core;
    std::shared_ptr<store::FrameStore> m_playlist;
    QHash<QString, std::shared_ptr<store::FrameStore>> m_open; // by lower-case name
};

} // namespace qiro
