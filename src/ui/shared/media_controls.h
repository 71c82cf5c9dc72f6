// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace qiro {

class Mpris;

// The desktop's media controls, for the players of QML: each control bar says when its player
// shows and when it stops showing; the one shown last is the one the desktop sees and controls.
class MediaControls : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit MediaControls(Mpris* mpris, QObject* parent = nullptr);
    static MediaControls* create(QQmlEngine* engine, QJSEngine*);

    // `bar` is the player's PlayerBarController.
    Q_INVOKABLE void show(QObject* bar, bool shown);
    Mpris* mpris() const { return m_mpris; }

private:
    Mpris* m_mpris;
};

} // namespace qiro
