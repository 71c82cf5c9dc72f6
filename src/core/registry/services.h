// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>

namespace qiro {

class ContentRepository;
class DataEncodeRepository;
class PlayerRepository;
class PlaylistRepository;
class ServiceRegistry;
class StorageRepository;
class UtilRepository;
struct Session;

// What the wiring hands to the stores and the screens: the session and the repositories, each one
// instance for the whole program. Built once from the registry at start-up (tests build their own
// from repositories made in a temporary folder).
struct Services {
    std::shared_ptr<Session> session;
    std::shared_ptr<StorageRepository> storage;
    std::shared_ptr<DataEncodeRepository> encode;
    std::shared_ptr<UtilRepository> util;
    std::shared_ptr<PlaylistRepository> playlists;
    std::shared_ptr<PlayerRepository> player;
    std::shared_ptr<ContentRepository> content;

    // Looks every repository up once (creating the lazy ones).
    static Services from(ServiceRegistry& registry);
};

} // namespace qiro
