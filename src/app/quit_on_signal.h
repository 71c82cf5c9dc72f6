// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QSocketNotifier;

namespace qiro {

// Ends the program the normal way on SIGTERM, SIGINT or SIGHUP: the event loop returns and what
// follows it runs (the stores are written, the single-instance socket file is removed). The
// handler only writes a byte to a pipe, the one thing a signal handler may safely do; the event
// loop reads it. A second signal takes the default action, so a stuck shutdown can still be killed.
class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;

    bool isActive() const { return m_notifier != nullptr; }

private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace qiro
