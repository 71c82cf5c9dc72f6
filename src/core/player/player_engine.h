// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace qiro {

// An audio or subtitle track of a player engine: "auto", "no", or the engine's own track number.
struct Track {
    QString id;
    std::optional<QString> title;
    std::optional<QString> language;

    bool operator==(const Track&) const = default;
    static Track automatic() { return {QStringLiteral("auto"), std::nullopt, std::nullopt}; }
    static Track off() { return {QStringLiteral("no"), std::nullopt, std::nullopt}; }
};
using TrackList = QList<Track>;

// What the core's playback rules need of a player engine (the engine itself wraps libmpv and
// lives with the screens). Operations are requests: the state shows their result once the engine
// reports it.
class PlayerEngine {
public:
    virtual ~PlayerEngine() = default;

    virtual std::chrono::microseconds position() const = 0;
    virtual std::chrono::microseconds duration() const = 0; // 0 while there is none (live streams)
    virtual double volume() const = 0;
    // Each list begins with "auto" and "no", then the engine's tracks of that type in its order.
    virtual TrackList audioTracks() const = 0;
    virtual TrackList subtitleTracks() const = 0;
    virtual Track currentAudioTrack() const = 0;
    virtual Track currentSubtitleTrack() const = 0;

    virtual void seekTo(std::chrono::microseconds position) = 0;
    virtual void setVolume(double volume) = 0;
};

} // namespace qiro
