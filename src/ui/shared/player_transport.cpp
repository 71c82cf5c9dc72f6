// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/shared/player_transport.h"

#include "core/repositories/player_repository.h"
#include "player/mpv_engine.h"

#include <algorithm>

namespace qiro {

// Translates Qt key codes into player actions and carries out actions on the engine that the
// transport holds. Each action first tests that pointer, a QPointer that turns null when the
// engine is destroyed, so a call without an engine does nothing. Single steps of seeking and
// volume go through PlayerRepository, while absolute positions and volumes are set on the engine
// itself.
PlayerKey playerKeyOf(int key)
{
    switch (key) {
    case Qt::Key_Escape: return PlayerKey::Back;
    case Qt::Key_Space: return PlayerKey::Toggle;
    case Qt::Key_Right: return PlayerKey::SeekForward;
    case Qt::Key_Left: return PlayerKey::SeekPreview;
    case Qt::Key_Up: return PlayerKey::VolumeUp;
    case Qt::Key_Down: return PlayerKey::VolumeDown;
    default: return PlayerKey::None;
    }
}

void PlayerTransport::toggle()
{
    if (!m_engine)
        return;
    // The queue is tested because first() needs an entry; with an empty queue even an ended live
    // stream gets the plain toggle.
    if (m_engine->ended() && m_live && !m_engine->queue().isEmpty())
        m_engine->open(m_engine->queue().first());
    else
        m_engine->toggle();
}

void PlayerTransport::seekForward()
{
    if (m_engine)
        PlayerRepository::seekForward(*m_engine);
}

void PlayerTransport::seekPreview()
{
    if (m_engine)
        PlayerRepository::seekPreview(*m_engine);
}

void PlayerTransport::seekToFraction(double fraction)
{
    // Clamping keeps the target inside the stream: with a duration count of 10,000,000 a fraction
    // of 0.25 seeks to 2,500,000, and 1.7 seeks to the end.
    if (m_engine)
        m_engine->seekTo(std::chrono::microseconds(
            static_cast<qint64>(static_cast<double>(m_engine->duration().count()) * std::clamp(fraction, 0.0, 1.0))));
}

void PlayerTransport::volumeKey(bool up)
{
    if (!m_engine)
        return;
    if (up)
        PlayerRepository::volumUp(*m_engine);
    else
        PlayerRepository::volumDown(*m_engine);
}

void PlayerTransport::volumeButton(bool up)
{
    if (!m_engine)
        return;
    // The volume is compared before the step, so a step that starts just under the limit is still
    // passed on.
    if (up && m_engine->volume() < MpvEngine::kMaxVolume)
        PlayerRepository::volumUp(*m_engine);
    else if (!up && m_engine->volume() > 0)
        PlayerRepository::volumDown(*m_engine);
}

void PlayerTransport::setVolumeFraction(double fraction)
{
    if (m_engine)
        m_engine->setVolume(MpvEngine::kMaxVolume * fraction);
}

} // namespace qiro
