// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "display_awake.h"

#include <QGuiApplication>

namespace qiro {

// Gives QML one KeepAwake to share, and passes its holder changes on as a signal of its own.
DisplayAwake::DisplayAwake(KeepAwake* keeper, QObject* parent) : QObject(parent), m_keeper(keeper)
{
    // Takes ownership: the keeper is deleted with this object.
    m_keeper->setParent(this);
    connect(m_keeper, &KeepAwake::holdersChanged, this, &DisplayAwake::holdersChanged);
}

DisplayAwake* DisplayAwake::create(QQmlEngine*, QJSEngine*)
{
    return new DisplayAwake(new KeepAwake(QGuiApplication::applicationDisplayName()));
}

} // namespace qiro
