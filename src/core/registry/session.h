#pragma once

#include <QString>

namespace qiro {

// Process-wide values set during start-up and playlist selection and read by many parts.
struct Session {
    QString appVersion;
    QString localDataPath;
    QString deviceId;
    QString macAddress;
    QString deviceKey;
    QString apiUrl;
    QString mainUrl;
    QString languageCode;
    QString liveStreamExtension = QStringLiteral("ts");
    bool isM3u = false;
    QString xtreamHost;
    QString xtreamUsername;
    QString xtreamPassword;
    QString xtreamApiUrl;
};

// The one session of the process (tests reset it with `session() = Session{}`).
Session& session();

} // namespace qiro
