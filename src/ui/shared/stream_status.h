// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace qiro {

class MpvEngine;

// What the player's status layer shows, following its engine: the spinner while it buffers, the
// no-signal picture once the stream is lost (an error, or a live stream the server closed), and
// nothing while it plays.
class StreamStatus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the control bar's status")
public:
    enum Status { None, Buffering, Playing, Error };
    Q_ENUM(Status)

    // How far a stream must play on after an error to count as playing again.
    static constexpr std::chrono::seconds kRecovered {1};

    explicit StreamStatus(QObject* parent = nullptr) : QObject(parent) { }

    void setEngine(MpvEngine* engine);
    // A live stream's end is a loss; a movie's end is just its end.
    void setLive(bool live) { m_live = live; }
    Status status() const { return m_status; }

signals:
    void statusChanged();

private:
    void set(Status status);
    void lost();

    QPointer<MpvEngine> m_engine;
    Status m_status = None;
    std::chrono::microseconds m_errorAt {0};
    bool m_live = false;
};

} // namespace qiro
