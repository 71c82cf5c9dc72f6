// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "archive_address.h"

#include <QDateTime>

namespace qiro {

namespace {

constexpr qint64 kDay = 24 * 3600;

// Xtream servers read the start in their own zone, to the minute.
QString xtreamStart(qint64 start, const QTimeZone& zone)
{
    // Seconds are dropped, not rounded: 90059 in UTC gives "1970-01-02:01-00".
    return QDateTime::fromSecsSinceEpoch(start, zone).toString(QStringLiteral("yyyy-MM-dd:HH-mm"));
}

// Adding 59 before the division rounds up, so the end of a programme is not cut off: 3600 s gives
// 60, 3601 s gives 61.
qint64 minutesOf(const ArchiveSpan& span) { return (span.seconds() + 59) / 60; }

// The address without its query, and the query with its "?" ("" when there is none).
std::pair<QString, QString> splitQuery(const QString& url)
{
    const qsizetype at = url.indexOf(QLatin1Char('?'));
    return at < 0 ? std::pair {url, QString()} : std::pair {url.left(at), url.mid(at)};
}

QString joinQuery(const QString& url, const QString& query)
{
    if (query.isEmpty())
        return url;
    const bool hasQuery = url.contains(QLatin1Char('?'));
    const QChar first = query.front();
    if (first == QLatin1Char('?') || first == QLatin1Char('&'))
        return url + (hasQuery ? QLatin1Char('&') : QLatin1Char('?')) + query.mid(1);
    return url + query;
}

// The last path segment rewritten the way a Flussonic server names its archive: a playlist
// "name.m3u8" becomes "name-start-duration.m3u8", an MPEG-TS stream ("mpegts", "name.ts")
// "archive-start-duration.ts"; the query stays.
QString flussonicUrl(const QString& url, const ArchiveSpan& span)
{
    const auto [path, query] = splitQuery(url);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || path.indexOf(QLatin1String("://")) + 2 >= slash)
        return {};
    const QString segment = path.mid(slash + 1);
    const QString times = QString::number(span.start) + QLatin1Char('-') + QString::number(span.seconds());
    QString archived;
    // The size check refuses a bare ".m3u8", which has no name to keep. For a start of 90000 and a
    // length of 3600 s, "index.m3u8" becomes "index-90000-3600.m3u8".
    if (segment.endsWith(QLatin1String(".m3u8")) && segment.size() > 5)
        archived = segment.chopped(5) + QLatin1Char('-') + times + QStringLiteral(".m3u8");
    else if (segment == QLatin1String("mpegts") || segment.endsWith(QLatin1String(".ts")))
        archived = QStringLiteral("archive-") + times + QStringLiteral(".ts");
    else
        return {};
    return path.left(slash + 1) + archived + query;
}

// An Xtream stream address (host/live/user/password/id.ext or host/user/password/id) turned into
// its timeshift address, the start read in UTC: an M3U playlist does not tell the server's zone.
QString xcUrl(const QString& url, const ArchiveSpan& span)
{
    // The query is dropped here, as the timeshift address is built anew from the account and the
    // id.
    const QString path = splitQuery(url).first;
    const qsizetype scheme = path.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return {};
    const qsizetype hostEnd = path.indexOf(QLatin1Char('/'), scheme + 3);
    if (hostEnd < 0)
        return {};
    QStringList pieces = path.mid(hostEnd + 1).split(QLatin1Char('/'));
    // "live" is removed only from four pieces, so a three-piece address whose user is called
    // "live" keeps its user.
    if (pieces.size() == 4 && pieces.front() == QLatin1String("live"))
        pieces.removeFirst();
    // An empty piece, as from a doubled or trailing slash, would leave the user, password or id
    // blank.
    if (pieces.size() != 3 || pieces.contains(QString()))
        return {};
    // "5.ts" gives the id "5"; ".ts" leaves nothing and is refused below.
    QString id = pieces[2];
    if (const qsizetype dot = id.indexOf(QLatin1Char('.')); dot >= 0)
        id.truncate(dot);
    if (id.isEmpty())
        return {};
    // Only the first address, the timeshift path, is used for an M3U channel.
    return xtreamArchiveUrls({path.left(hostEnd), pieces[0], pieces[1], QTimeZone::utc()}, id, span).value(0);
}

} // namespace

QTimeZone serverTimeZone(const QString& name)
{
    const QByteArray id = name.trimmed().toUtf8();
    if (id.isEmpty() || !QTimeZone::isTimeZoneIdAvailable(id))
        return QTimeZone::utc();
    const QTimeZone zone(id);
    return zone.isValid() ? zone : QTimeZone::utc();
}

// The order of the two is relied on: xcUrl takes the first. A span of 5400 s gives 90 as the
// minutes in both.
QStringList xtreamArchiveUrls(const XtreamArchive& a, const QString& streamId, const ArchiveSpan& span)
{
    const QString start = xtreamStart(span.start, a.zone);
    const QString minutes = QString::number(minutesOf(span));
    const QChar slash = QLatin1Char('/');
    return {a.host + QStringLiteral("/timeshift/") + a.username + slash + a.password + slash + minutes + slash + start + slash + streamId
                + QStringLiteral(".ts"),
            a.host + QStringLiteral("/streaming/timeshift.php?username=") + a.username + QStringLiteral("&password=") + a.password
                + QStringLiteral("&stream=") + streamId + QStringLiteral("&start=") + start + QStringLiteral("&duration=") + minutes};
}

// A mode that is stated wins over the template. The result may be empty or unknown, so callers
// still have to check it.
QString catchupModeOf(const ChannelModel& channel)
{
    const QString mode = channel.catchupMode.trimmed().toLower();
    if (mode.isEmpty() && !channel.catchupSource.isEmpty())
        return QStringLiteral("default");
    return mode == QLatin1String("fs") ? QStringLiteral("flussonic") : mode;
}

// Expects the form catchupModeOf returns: lower case, with "fs" already replaced. The list must
// match the branches of m3uArchiveUrl, or archiveSpan would offer programmes that get no address.
bool knownCatchupMode(const QString& mode)
{
    static const QStringList known {QStringLiteral("default"), QStringLiteral("append"), QStringLiteral("shift"),
                                    QStringLiteral("flussonic"), QStringLiteral("xc")};
    return known.contains(mode);
}

std::optional<ArchiveSpan> archiveSpan(const ChannelModel& channel, const ProgramModel& program, bool m3u, qint64 now)
{
    if (!channel.tvArchive || channel.archiveDays <= 0)
        return std::nullopt;
    // The conditional covers the whole test: an M3U channel is judged by its mode alone, an Xtream
    // programme is refused only when the guide states that it was not kept.
    if (m3u ? !knownCatchupMode(catchupModeOf(channel)) : program.archiveStated && !program.hasArchive)
        return std::nullopt;
    // The guide's times are texts; an empty or non-numeric one fails the conversion and the
    // programme is refused.
    bool okStart = false, okStop = false;
    const ArchiveSpan span {program.startTimestamp.toLongLong(&okStart), program.stopTimestamp.toLongLong(&okStop)};
    if (!okStart || !okStop || span.stop <= span.start)
        return std::nullopt;
    // The oldest edge is included: with 7 days, a start exactly 604800 s before now still passes.
    // The stop is not compared with now, so a programme still running qualifies.
    if (span.start >= now || span.start < now - channel.archiveDays * kDay)
        return std::nullopt;
    return span;
}

QString fillCatchupTemplate(const QString& text, const ArchiveSpan& span, qint64 now)
{
    const QDateTime start = QDateTime::fromSecsSinceEpoch(span.start, QTimeZone::utc());
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    // Nullopt marks a name that cannot be filled and makes the whole template fail. Names are
    // case-sensitive: "m" is the month, "M" the minute.
    auto value = [&](const QString& name) -> std::optional<QString> {
        const qsizetype colon = name.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            bool ok = false;
            const qint64 unit = name.mid(colon + 1).toLongLong(&ok);
            if (!ok || unit <= 0)
                return std::nullopt;
            const QString key = name.left(colon);
            // Division by the unit rounds down, unlike minutesOf: 3659 s with "duration:60" gives
            // 60.
            if (key == QLatin1String("duration"))
                return QString::number(span.seconds() / unit);
            if (key == QLatin1String("offset"))
                return QString::number((now - span.start) / unit);
            return std::nullopt;
        }
        if (name == QLatin1String("utc") || name == QLatin1String("start"))
            return QString::number(span.start);
        if (name == QLatin1String("utcend") || name == QLatin1String("end"))
            return QString::number(span.stop);
        if (name == QLatin1String("lutc") || name == QLatin1String("now") || name == QLatin1String("timestamp"))
            return QString::number(now);
        if (name == QLatin1String("duration"))
            return QString::number(span.seconds());
        if (name == QLatin1String("Y"))
            return QStringLiteral("%1").arg(start.date().year(), 4, 10, QLatin1Char('0'));
        if (name == QLatin1String("m"))
            return two(start.date().month());
        if (name == QLatin1String("d"))
            return two(start.date().day());
        if (name == QLatin1String("H"))
            return two(start.time().hour());
        if (name == QLatin1String("M"))
            return two(start.time().minute());
        if (name == QLatin1String("S"))
            return two(start.time().second());
        return std::nullopt;
    };

    QString out;
    out.reserve(text.size() + 32);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only a "$" directly before "{" is skipped; any other is copied.
        if (c == QLatin1Char('$') && i + 1 < text.size() && text[i + 1] == QLatin1Char('{'))
            continue;
        if (c != QLatin1Char('{')) {
            out += c;
            continue;
        }
        const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
        if (close < 0)
            return {};
        const std::optional<QString> filled = value(text.mid(i + 1, close - i - 1));
        if (!filled)
            return {};
        out += *filled;
        // Continues after the closing brace, so filled-in values are not searched for
        // placeholders.
        i = close;
    }
    return out;
}

QString m3uArchiveUrl(const ChannelModel& channel, const ArchiveSpan& span, qint64 now)
{
    const QString mode = catchupModeOf(channel);
    const QString& url = channel.m3uUrl;
    if (url.isEmpty())
        return {};
    // Both modes fill the template first; "append" joins it to the stream's address even when it
    // is a whole address itself.
    if (mode == QLatin1String("default") || mode == QLatin1String("append")) {
        if (channel.catchupSource.trimmed().isEmpty())
            return {};
        const QString filled = fillCatchupTemplate(channel.catchupSource.trimmed(), span, now);
        if (filled.isEmpty())
            return {};
        // A template that is a whole address replaces the stream's; any other part goes after it.
        if (mode == QLatin1String("default") && filled.contains(QLatin1String("://")))
            return filled;
        return joinQuery(url, filled);
    }
    // The "?" turns into "&" in joinQuery when the stream address already has a query.
    if (mode == QLatin1String("shift"))
        return joinQuery(url, QStringLiteral("?utc=") + QString::number(span.start) + QStringLiteral("&lutc=") + QString::number(now));
    if (mode == QLatin1String("flussonic"))
        return flussonicUrl(url, span);
    if (mode == QLatin1String("xc"))
        return xcUrl(url, span);
    return {};
}

} // namespace qiro
