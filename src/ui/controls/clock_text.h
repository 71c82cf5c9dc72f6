// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/util/countdown.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace qiro {

class UtilRepository;

// The time of day shown by the clocks of the screens, refreshed every second in the configured
// pattern (12- or 24-hour).
class ClockText : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Clock)
    QML_SINGLETON
    Q_PROPERTY(QString time READ time NOTIFY timeChanged)
public:
    static constexpr std::chrono::seconds kRefresh {1};

    explicit ClockText(UtilRepository* util, QObject* parent = nullptr);
    static ClockText* create(QQmlEngine* engine, QJSEngine*);

    QString time() const { return m_time; }

signals:
    void timeChanged();

private:
    void refresh();

    QPointer<UtilRepository> m_util;
    QString m_time;
    Countdown m_timer {kRefresh, true};
};

} // namespace qiro
