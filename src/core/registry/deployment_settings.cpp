// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "deployment_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSettings>
#include <QSet>

namespace qiro {

namespace {

// Finds, reads and checks the program's INI settings, and holds the set in use for the whole
// process. locate picks a path, load turns that file into a checked object or an error text, and
// setCurrent puts an object in force for current() to hand out. load leaves the settings in force
// alone, so a failed load changes nothing. Until setCurrent is called, current() gives built-in
// values with the default alphabet and empty endpoint lists.
DeploymentSettings& currentSettings()
{
    static DeploymentSettings s = [] {
        DeploymentSettings d;
        d.alphabet = DeploymentSettings::defaultAlphabet();
        d.defaultParentalPin = QStringLiteral("8053");
        return d;
    }();
    return s;
}

QStringList listValue(const QSettings& ini, const QString& key)
{
    QStringList out;
    const QVariant v = ini.value(key);
    // QSettings returns a string list for an unquoted a, b but one string for a quoted "a,b" or a
    // single entry; splitting the string gives the same list for both. A missing key becomes one
    // empty item, dropped below.
    const QStringList raw = v.typeId() == QMetaType::QStringList ? v.toStringList() : v.toString().split(QLatin1Char(','));
    for (const QString& item : raw) {
        const QString t = item.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

} // namespace

QString DeploymentSettings::defaultAlphabet() { return QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"); }

std::optional<DeploymentSettings> DeploymentSettings::load(const QString& path, QString* error)
{
    auto fail = [&](const QString& why) -> std::optional<DeploymentSettings> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // QSettings treats a missing file as an empty one without an error, so the file is checked
    // first. Paths that begin with a colon are Qt resources and skip this check.
    if (!path.startsWith(QLatin1Char(':')) && !QFileInfo(path).isReadable())
        return fail(QStringLiteral("cannot read the settings file %1").arg(path));
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return fail(QStringLiteral("the settings file %1 is not a valid INI file").arg(path));

    DeploymentSettings s;
    s.bootstrapEndpoints = listValue(ini, QStringLiteral("service/bootstrap_endpoints"));
    s.fallbackEndpoints = listValue(ini, QStringLiteral("service/fallback_endpoints"));
    s.portalUrl = ini.value(QStringLiteral("service/portal_url")).toString().trimmed();
    s.alphabet = ini.value(QStringLiteral("service/alphabet"), defaultAlphabet()).toString().trimmed();
    s.defaultParentalPin = ini.value(QStringLiteral("parental/default_pin"), QStringLiteral("8053")).toString().trimmed();
    s.trailerSiteUrl = ini.value(QStringLiteral("links/trailer_site")).toString().trimmed();

    const QString reference = defaultAlphabet();
    QSet<QChar> seen;
    for (QChar c : s.alphabet)
        seen.insert(c);
    // 62 characters, 62 of them distinct, and each reference character present: together these
    // accept any order of the set and nothing else. With "a" twice and "b" missing, `seen` holds
    // 61 and the load fails.
    bool sameSet = s.alphabet.size() == 62 && seen.size() == 62;
    for (QChar c : reference)
        sameSet = sameSet && seen.contains(c);
    if (!sameSet)
        return fail(QStringLiteral("%1: service/alphabet must hold each of a-z, A-Z and 0-9 exactly once").arg(path));
    return s;
}

// The first match wins. An explicit path or one from the environment is returned without a look at
// the disk, so a mistyped one surfaces as an error in load instead of silently giving way to
// another file.
QString DeploymentSettings::locate(const QString& explicitPath)
{
    if (!explicitPath.isEmpty())
        return explicitPath;
    const QString fromEnv = qEnvironmentVariable("QIRO_CONFIG");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QString fileName = QStringLiteral("qiro-player.ini");
    // A user's or an administrator's own copy (XDG config folders) comes before the shipped one,
    // which lies beside the program (a build folder) or in the data folder of an installation
    // (../share/qiro-player beside bin/, then the XDG data folders).
    const QString own = QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QStringLiteral("qiro-player/") + fileName);
    if (!own.isEmpty())
        return own;
    const QString appDir = QCoreApplication::applicationDirPath();
    const QStringList candidates {
        appDir + QLatin1Char('/') + fileName,
        QDir::cleanPath(appDir + QStringLiteral("/../share/qiro-player/") + fileName),
    };
    for (const QString& c : candidates)
        if (QFileInfo::exists(c))
            return c;
    const QString shipped = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("qiro-player/") + fileName);
    if (!shipped.isEmpty())
        return shipped;
    // Last resort, a path into the program's own resources, so the result is never empty.
    return QStringLiteral(":/qiro/") + fileName;
}

const DeploymentSettings& DeploymentSettings::current() { return currentSettings(); }

// Assigns into the one shared object, so references obtained earlier from current() see the new
// values.
void DeploymentSettings::setCurrent(DeploymentSettings settings) { currentSettings() = std::move(settings); }

} // namespace qiro
