// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/models/playlist_model.h"

#include <QObject>
#include <QPointer>

#include <optional>

namespace qiro {

// What the playlist repository reads and changes outside itself while it loads, adds, deletes and
// selects playlists: the list shown and its selection, the catalogue, the expiry and the way home.
// The program's stores implement it once; a test can hand in its own.
class PlaylistContext {
public:
    // The object whose end ends the context: a selection still waiting when it is gone stops there.
    virtual QObject* lifetime() = 0;

    virtual PlayLists playlists() const = 0;
    virtual std::optional<QString> selectedPlaylistId() const = 0;
    virtual void playlistsUpdated(PlayLists playlists) = 0;
    // A playlist is selected: from the splash screen it is only marked (the repository is already
    // selecting it); otherwise the selection runs from the start.
    virtual void playlistSelected(const QString& id, bool fromSplash) = 0;
    // The selected playlist's catalogue is loaded (an M3U playlist's address, or empty for Xtream),
    // or cleared when no playlist is left.
    virtual void loadCatalogue(const QString& m3uUrl) = 0;
    virtual void clearCatalogue() = 0;
    // The account's expiry date as the service gave it; empty when there is none.
    virtual void expiryUpdated(const QString& expDate) = 0;
    // The selection made at start-up is done: the home screen is due.
    virtual void homeDue() = 0;

protected:
    ~PlaylistContext() = default;
};

// Watches a context across a wait: false once the context has ended.
class ContextGuard {
public:
    explicit ContextGuard(PlaylistContext* context) : m_lifetime(context ? context->lifetime() : nullptr) { }
    explicit operator bool() const { return !m_lifetime.isNull(); }

private:
    QPointer<QObject> m_lifetime;
};

} // namespace qiro
