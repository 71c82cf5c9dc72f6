// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QQmlParserStatus>

namespace qiro {

class AppStores;

// Base of the screens' controllers. QML makes a controller with its default constructor and the
// controller then takes its stores from its engine (classBegin); a test hands them in through the
// constructor that takes them. Either way `attach` runs once, before anything else uses them.
class ScreenController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
public:
    explicit ScreenController(QObject* parent = nullptr) : QObject(parent) { }

    void classBegin() override;
    void componentComplete() override { }

protected:
    // Derived constructors that take the stores call this; it calls attach.
    void wire(AppStores* stores);
    virtual void attach(AppStores& stores) = 0;
    AppStores* stores() const { return m_stores; }

private:
    AppStores* m_stores = nullptr;
};

} // namespace qiro
