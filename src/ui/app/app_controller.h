// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/controls/screen_controller.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace qiro {

// The root window's link to the stores: tells when the start-up selection is done and when a later
// start hands over a stream.
class AppController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit AppController(QObject* parent = nullptr) : ScreenController(parent) { }

    // Pauses every player of `screen`: a screen put over it plays alone.
    Q_INVOKABLE void pausePlayers(QQuickItem* screen) const;

signals:
    // The home screen replaces every screen.
    void homeRequested();
    // The stream screen for `address` goes on top.
    void streamRequested(const QString& address);

private:
    void attach(AppStores& stores) override;
};

} // namespace qiro
