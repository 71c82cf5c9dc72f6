#pragma once

#include "ui/controls/screen_controller.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace qiro {

// The splash screen: shows the device identity read when it opens, then identifies the device,
// applies the stored theme and starts the playlist service client.
class SplashController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString macAddress READ macAddress CONSTANT)
    Q_PROPERTY(QString deviceKey READ deviceKey CONSTANT)
public:
    explicit SplashController(QObject* parent = nullptr) : ScreenController(parent) { }
    SplashController(AppStores* stores, QObject* parent) : ScreenController(parent) { wire(stores); }

    QString macAddress() const { return m_macAddress; }
    QString deviceKey() const { return m_deviceKey; }

    // Starts the device identification and the service request without waiting for them.
    Q_INVOKABLE void start();

private:
    void attach(AppStores& stores) override;
    QCoro::Task<> initInfo();

    QString m_macAddress;
    QString m_deviceKey;
};

} // namespace qiro
