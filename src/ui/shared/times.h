// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace qiro {

// Small helpers of the player's QML: time texts and the look of the seek bar and buttons.
class Times : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static QString fromSeconds(qint64 seconds);
    Q_INVOKABLE static QVariantMap playerTheme();
};

} // namespace qiro
