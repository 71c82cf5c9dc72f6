// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace qiro {

// Values of the running program, set during start-up and playlist selection and read by many
// parts. One instance, made by the wiring at start-up and handed to whoever reads it. Each value
// has one writer, named beside it; the language in use lives with the word table
// (LanguageStrings), which is its one writer.
struct Session {
    QString appVersion; // start-up
    QString localDataPath; // start-up
    QString deviceId; // UtilRepository::getDeviceId
    QString macAddress; // PlaylistRepository (stored identity, service answer, saved answer)
    QString deviceKey; // PlaylistRepository, as macAddress
    QString apiUrl; // PlaylistRepository::load
    QString mainUrl; // PlaylistRepository: the deployment's portal until the service names one
    QString liveStreamExtension = QStringLiteral("ts"); // PlaylistRepository::setStreamFormat
    bool isM3u = false; // PlaylistRepository::select
    QString xtreamHost; // PlaylistRepository::checkIsXtreme
    QString xtreamUsername; // PlaylistRepository::checkIsXtreme
    QString xtreamPassword; // PlaylistRepository::checkIsXtreme
    QString xtreamApiUrl; // PlaylistRepository::checkIsXtreme
    QString xtreamTimeZone; // PlaylistRepository::login: the server's zone as its login answer names it
};

} // namespace qiro
