// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/util/countdown.h"

#include <QObject>

#include <chrono>

namespace qiro {

// Shows and hides the player's control panels: hidden at first; the mouse moving over the player
// shows them and hides them again a while later (movement while they are shown does not restart
// that time); the mouse leaving hides them at once.
class ControlsVisibility : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kShownFor {7};

    explicit ControlsVisibility(QObject* parent = nullptr);
    bool shown() const { return m_shown; }
    void mouseMoved();
    void mouseLeft();

signals:
    void shownChanged();

private:
    void set(bool shown);
    bool m_shown = false;
    Countdown m_hide {kShownFor};
};

} // namespace qiro
