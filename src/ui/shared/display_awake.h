// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "player/keep_awake.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace qiro {

// The program's one keep-awake request, for the video views of QML: each view holds it while it is
// shown and its engine plays.
class DisplayAwake : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int holders READ holders NOTIFY holdersChanged)
public:
    explicit DisplayAwake(KeepAwake* keeper, QObject* parent = nullptr);
    static DisplayAwake* create(QQmlEngine* engine, QJSEngine*);

    Q_INVOKABLE void hold(QObject* view, bool held) { m_keeper->hold(view, held); }
    int holders() const { return m_keeper->holders(); }

signals:
    void holdersChanged();

private:
    KeepAwake* m_keeper;
};

} // namespace qiro
