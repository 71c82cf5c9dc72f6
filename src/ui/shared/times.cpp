// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "times.h"

#include "core/repositories/util_repository.h"

namespace qiro {

// Gives QML static access to UtilRepository's time formatting and to the player theme, repacked as
// a map.
QString Times::fromSeconds(qint64 seconds) { return UtilRepository::getTimeStrFromSeconds(seconds); }

QVariantMap Times::playerTheme()
{
    const PlayerTheme t = UtilRepository::setPlayerTheme();
    // QML reads these entries by name, so a key renamed here turns into undefined there without a
    // compile error; change both sides together.
    return {{QStringLiteral("seekBarHeight"), t.seekBarHeight},
            {QStringLiteral("seekBarHoverHeight"), t.seekBarHoverHeight},
            {QStringLiteral("seekAreaHeight"), t.seekAreaHeight},
            {QStringLiteral("seekTrackColor"), t.seekTrackColor},
            {QStringLiteral("playedColor"), t.playedColor},
            {QStringLiteral("bufferedColor"), t.bufferedColor},
            {QStringLiteral("thumbColor"), t.thumbColor},
            {QStringLiteral("thumbSize"), t.thumbSize},
            {QStringLiteral("iconColor"), t.iconColor}};
}

} // namespace qiro
