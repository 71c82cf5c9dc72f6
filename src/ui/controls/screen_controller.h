// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QQmlParserStatus>

namespace qiro {

class AppStores;

// Base of the screens' controllers. QML makes a controller with its default constructor and the
// controller then takes its stores from its engine (classBegin); a test hands them in through the
// constructor that takes them. Either way `attach` runs once, before anything else uses the
// controller, and the controller keeps from the stores only what it uses; no method has to ask
// whether it was set up. An engine without stores is a wiring fault that stops the program at once
// rather than leaving screens that silently do nothing.
class ScreenController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
public:
    explicit ScreenController(QObject* parent = nullptr) : QObject(parent) { }

    void classBegin() override;
    void componentComplete() override { }

protected:
    // Derived constructors that take the stores call this; it calls attach.
    void wire(AppStores& stores);
    virtual void attach(AppStores& stores) = 0;

private:
    bool m_wired = false;
};

} // namespace qiro
