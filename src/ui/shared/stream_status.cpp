// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/shared/stream_status.h"

#include "player/mpv_engine.h"

namespace qiro {

void StreamStatus::setEngine(MpvEngine* engine)
{
    if (m_engine == engine)
        return;
    if (m_engine)
        disconnect(m_engine, nullptr, this, nullptr);
    m_engine = engine;
    if (!m_engine)
        return;
    // The no-signal picture, once shown, stays until the engine plays again or its buffering changes.
    connect(m_engine, &MpvEngine::bufferingChanged, this, [this](bool buffering) { set(buffering ? Buffering : Playing); });
    connect(m_engine, &MpvEngine::playingChanged, this, [this](bool playing) {
        if (playing)
            set(Playing);
    });
    // A live stream that comes to its end (the server closed it) holds its last frame: it shows as
    // lost, and play opens it again.
    connect(m_engine, &MpvEngine::endedChanged, this, [this] {
        if (m_engine->ended() && m_live)
            lost();
    });
    connect(m_engine, &MpvEngine::errorOccurred, this, &StreamStatus::lost);
    // libmpv logs errors it recovers from (a hardware decoder that cannot be opened, before it
    // decodes in software): a stream that goes on playing takes the no-signal picture away.
    connect(m_engine, &MpvEngine::positionChanged, this, [this] {
        if (m_status == Error && m_engine->position() - m_errorAt >= kRecovered)
            set(Playing);
    });
}

// Lost from where it stands: only playing on from there takes the picture away (libmpv may still
// report that last position after an error or the end).
void StreamStatus::lost()
{
    set(Error);
    m_errorAt = m_engine->position();
}

void StreamStatus::set(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

} // namespace qiro
