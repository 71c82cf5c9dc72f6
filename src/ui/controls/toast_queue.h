// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/util/countdown.h"

#include <QObject>
#include <QQueue>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class QJSEngine;
class QQmlEngine;

namespace qiro {

class UtilRepository;

// The window's one message queue: each toast shows for a second, one after the other. The core's
// toasts (UtilRepository::showToast) arrive here too.
class ToastQueue : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Toasts)
    QML_SINGLETON
    Q_PROPERTY(bool showing READ showing NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(int toastWidth READ toastWidth NOTIFY changed)
    Q_PROPERTY(bool hasBottomPadding READ hasBottomPadding NOTIFY changed)
    Q_PROPERTY(int bottomPadding READ bottomPadding NOTIFY changed)
public:
    // A queue that also shows every toast `util` asks for (none without it). Not default
    // constructible on purpose: Qt 6.4 would make the QML singleton with that constructor instead
    // of calling create().
    explicit ToastQueue(UtilRepository* util, QObject* parent = nullptr);
    static ToastQueue* create(QQmlEngine* engine, QJSEngine*);

    struct Toast {
        QString message;
        int width = 300;
        bool hasBottomPadding = false;
        int bottomPadding = 0;
    };
    void show(Toast toast);

    bool showing() const { return m_current.has_value(); }
    QString message() const { return m_current ? m_current->message : QString(); }
    int toastWidth() const { return m_current ? m_current->width : 300; }
    bool hasBottomPadding() const { return m_current && m_current->hasBottomPadding; }
    int bottomPadding() const { return m_current ? m_current->bottomPadding : 0; }
    int pending() const { return static_cast<int>(m_queue.size()); }

    // Where the bar lies in a window: centred across, its lower edge `bottomPadding` above the
    // bottom, or 30 pixels below the middle without it.
    Q_INVOKABLE QRectF placement(qreal windowWidth, qreal windowHeight, qreal barHeight) const;

    static constexpr std::chrono::seconds kShowTime {1};

signals:
    void changed();

private:
    void next();

    QQueue<Toast> m_queue;
    std::optional<Toast> m_current;
    Countdown m_timer {kShowTime};
};

} // namespace qiro
