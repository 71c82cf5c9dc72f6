// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/shared/controls_visibility.h"

namespace qiro {

// Drives the shown flag: mouseMoved() raises it and starts the countdown whose timeout drops it,
// and mouseLeft() drops it early.
ControlsVisibility::ControlsVisibility(QObject* parent) : QObject(parent)
{
    connect(&m_hide, &Countdown::timeout, this, [this] { set(false); });
}

void ControlsVisibility::mouseMoved()
{
    if (m_shown)
        return;
    set(true);
    m_hide.start();
}

void ControlsVisibility::mouseLeft()
{
    m_hide.stop();
    set(false);
}

void ControlsVisibility::set(bool shown)
{
    // Both paths may hide already hidden panels; the signal marks real changes only.
    if (m_shown == shown)
        return;
    m_shown = shown;
    emit shownChanged();
}

} // namespace qiro
