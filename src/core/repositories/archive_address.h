// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Where a past programme of a channel with an archive can be played from: whether it can be at
// all, and the address its server knows it by. Pure functions of the records, the account and the
// time, so every rule is tested without a server.

#include "core/models/catalogue.h"

#include <QStringList>
#include <QTimeZone>

#include <optional>

namespace qiro {

// A programme's span in Unix seconds.
struct ArchiveSpan {
    qint64 start = 0;
    qint64 stop = 0;
    qint64 seconds() const { return stop - start; }
    bool operator==(const ArchiveSpan&) const = default;
};

// The span of a programme that can be replayed at `now`: the channel keeps an archive of some days,
// the programme started before `now` and no more than that many days before it, and its stop
// follows its start. From an Xtream guide that says whether the server kept the programme, only a
// kept one; of an M3U channel, only one whose catch-up mode the player can address.
std::optional<ArchiveSpan> archiveSpan(const ChannelModel& channel, const ProgramModel& program, bool m3u, qint64 now);

// The Xtream account an archive address is made for, with the zone in which its server reads a
// programme's start.
struct XtreamArchive {
    QString host; // scheme://host[:port]
    QString username;
    QString password;
    QTimeZone zone = QTimeZone::utc();
};

// The zone the login answer names ("server_info"."timezone"); UTC when it names none or one this
// computer does not know.
QTimeZone serverTimeZone(const QString& name);

// The two addresses of an Xtream archive, the one to try first first: the timeshift path
// (…/timeshift/user/password/minutes/YYYY-MM-DD:HH-MM/id.ts) and the script that older servers
// answer (…/streaming/timeshift.php?…). The length is in whole minutes, rounded up.
QStringList xtreamArchiveUrls(const XtreamArchive& account, const QString& streamId, const ArchiveSpan& span);

// The M3U catch-up modes the player can address (any case): "default", "append", "shift",
// "flussonic" (also written "fs") and "xc". An entry that names only a template is taken as
// "default".
QString catchupModeOf(const ChannelModel& channel);
bool knownCatchupMode(const QString& mode);

// The archive address of an M3U channel for a span; "" when its mode is unknown, its template is
// broken or its stream address does not have the shape the mode rewrites.
QString m3uArchiveUrl(const ChannelModel& channel, const ArchiveSpan& span, qint64 now);

// A catch-up template with its placeholders filled in: {utc} and {start} (the start), {utcend} and
// {end} (the stop), {lutc}, {now} and {timestamp} (now), {duration} (seconds), {duration:N} and
// {offset:N} (the length, and the time from the start to now, in units of N seconds), and {Y} {m}
// {d} {H} {M} {S} (the start's UTC date and time); "${name}" reads as "{name}". "" when a name is
// unknown, N is not a positive number, or a brace is not closed.
QString fillCatchupTemplate(const QString& text, const ArchiveSpan& span, qint64 now);

} // namespace qiro
