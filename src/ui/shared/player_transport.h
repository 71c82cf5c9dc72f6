// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPointer>

namespace qiro {

class MpvEngine;

// What a key does in the player.
enum class PlayerKey { None, Back, Toggle, SeekForward, SeekPreview, VolumeUp, VolumeDown };

// The player's keys: Escape goes back, Space plays or pauses, Right and Left seek, Up and Down step
// the volume; every other key is not the player's.
PlayerKey playerKeyOf(int key);

// The engine actions of the control bar's buttons and keys, on the engine it is given.
class PlayerTransport {
public:
    void setEngine(MpvEngine* engine) { m_engine = engine; }
    // A live stream's end is reopened by play; a movie's end is just paused.
    void setLive(bool live) { m_live = live; }

    void toggle();
    void seekForward();
    void seekPreview();
    void seekToFraction(double fraction);
    // The keys step the volume without bounds of their own (the engine keeps to its scale); the
    // buttons stop at the ends of the scale.
    void volumeKey(bool up);
    void volumeButton(bool up);
    void setVolumeFraction(double fraction);

private:
    QPointer<MpvEngine> m_engine;
    bool m_live = false;
};

} // namespace qiro
