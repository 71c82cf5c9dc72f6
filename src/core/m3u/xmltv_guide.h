// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The programme guide of an M3U playlist, read from the XMLTV files its header names
// (#EXTM3U x-tvg-url="URL[,URL…]" or url-tvg="…"). Only the programmes of the playlist's own
// channels from the start of yesterday to three days ahead are kept, in a compact form.

#include "core/models/catalogue.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string_view>

namespace qiro {

// A playlist channel as the guide matches it: by its tvg-id, else by its name.
struct GuideChannel {
    QString id; // the channel record's id
    QString tvgId; // empty when the entry has none
    QString name;
};

struct GuideProgramme {
    qint64 start = 0; // seconds since the epoch
    qint64 stop = 0;
    QString title;
};

class XmltvGuide {
public:
    // Channel record id -> its programmes in file order.
    QHash<QString, QList<GuideProgramme>> programmes;

    bool isEmpty() const { return programmes.isEmpty(); }
    std::size_t programmeCount() const;

    // The window of kept programmes around `now`: from the start of yesterday (local time) to
    // three days ahead.
    static std::pair<qint64, qint64> windowAround(const QDateTime& now);
    // "20261215183000 +0100" (the offset may be missing: UTC); nullopt when unreadable.
    static std::optional<qint64> parseTime(QStringView text);
    static std::optional<qint64> parseTime(std::string_view text);

    // The channel's guide in the shape of the Xtream guide answer: titles in Base64, the current
    // programme the first of today's local date with start < now < stop.
    struct Result {
        ProgramList programs;
        std::shared_ptr<ProgramModel> current;
    };
    Result programsOf(const QString& channelId, const QDateTime& now) const;

    // The compact form kept in the playlist's store, and back (nullopt: not such a text, or one
    // larger than `maxBytes`; kMaxKeptBytes is more than a guide within the reader's limits makes).
    static constexpr qsizetype kMaxKeptBytes = 192 << 20;
    QByteArray toJson() const;
    static std::optional<XmltvGuide> fromJson(const QByteArray& json, qsizetype maxBytes = kMaxKeptBytes);
};

// What a guide file may make the reader hold, whatever its size or shape. Past a limit the read
// stops and keeps what it read before; a cut text or a day's surplus only skips that much.
struct XmltvLimits {
    qint64 xmlBytes = qint64(1) << 30; // of XML text, after decompression
    qsizetype programmes = 1'000'000; // kept in all
    int perChannelDay = 500; // kept per channel and day (UTC days of their start)
    qsizetype channels = 200'000; // declared channels
    int textChars = 1000; // of a title or display name; the rest is dropped while reading
    int depth = 32; // of nested elements
    qsizetype elementBytes = 8 << 20; // of one tag (its attributes), comment or run of text
};

struct XmltvReadOptions {
    std::optional<std::pair<qint64, qint64>> window; // none: every programme, however old
    // Keeps every declared channel under its own XMLTV id (to look at a file without a playlist);
    // channels the file never declares then count as unknown.
    bool allChannels = false;
    QString language; // of the title to prefer among several; else the first
    XmltvLimits limits;
};

// What the reader saw besides what it kept.
struct XmltvReport {
    struct Channel {
        QString id;
        QStringList names;
    };
    QList<Channel> channels; // declared, once each, in file order (allChannels only)
    qint64 unknownChannel = 0; // programmes of channels that are neither wanted nor declared
    qint64 badTime = 0; // unreadable times, stop before start, no stop and no next programme
    qint64 duplicate = 0; // same channel and start as one kept before
    qint64 outsideWindow = 0;
    qint64 overDayLimit = 0;
    QString limit; // which limit stopped the read; empty when none did
};

// Reads XMLTV text given piece by piece (plain or gzip, recognised by its first bytes) into a
// guide, keeping only what `channels` need within `window`. A file that breaks off or turns
// invalid keeps what was read before the fault; `error()` then names it. finish() hands the
// programmes to the guide, each channel's sorted by start.
class XmltvReader {
public:
    XmltvReader(const QList<GuideChannel>& channels, std::pair<qint64, qint64> window, XmltvGuide& into);
    XmltvReader(const QList<GuideChannel>& channels, const XmltvReadOptions& options, XmltvGuide& into);
    ~XmltvReader();
    XmltvReader(const XmltvReader&) = delete;
    XmltvReader& operator=(const XmltvReader&) = delete;

    // False once the text cannot be read further (not XML, broken, bad compression).
    bool feed(QByteArrayView bytes);
    // Ends the text: true when it was a whole XMLTV document.
    bool finish();
    QString error() const;
    const XmltvReport& report() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The guide addresses in an M3U playlist's header line, in order, without repeats.
QStringList guideUrlsOf(std::string_view playlistText);

} // namespace qiro
