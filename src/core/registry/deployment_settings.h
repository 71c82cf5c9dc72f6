// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qiro {

// Values that belong to a deployment rather than to a user: the playlist service's endpoints,
// the portal address, the scrambling alphabet, the default parental PIN and the trailer site.
// They live in one INI file shipped with the program.
struct DeploymentSettings {
    QStringList bootstrapEndpoints; // two, each an https base ending in "/api"
    QStringList fallbackEndpoints; // five, each an https base ending in "/api/"
    QString portalUrl; // default address of the playlist-management portal
    QString alphabet; // the 62 scrambling characters in the service's order
    QString defaultParentalPin;
    QString trailerSiteUrl;

    static QString defaultAlphabet();

    // Reads an INI file; nullopt with `error` set when it cannot be read or a value is unusable.
    static std::optional<DeploymentSettings> load(const QString& path, QString* error);

    // Where the settings come from: an explicit path (--config), then QIRO_CONFIG, then the file
    // beside the executable, then the install's data folder, then the copy built into the program.
    static QString locate(const QString& explicitPath);

    // The settings in use (set once at start-up; tests set their own).
    static const DeploymentSettings& current();
    static void setCurrent(DeploymentSettings settings);
};

} // namespace qiro
