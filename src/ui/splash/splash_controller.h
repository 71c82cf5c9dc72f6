// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/controls/screen_controller.h"

#include <QPointer>
#include <QList>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>

namespace qiro {

// The splash screen: shows the device identity read when it opens, then identifies the device,
// applies the stored theme and starts the playlist service client. When neither the service nor
// saved playlists are there (a first start offline), the failure stays readable on the screen and
// the start is tried again by itself after growing pauses, or at once when the user asks.
class SplashController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString macAddress READ macAddress CONSTANT)
    Q_PROPERTY(QString deviceKey READ deviceKey CONSTANT)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
public:
    // The pauses before the next try, one per failure in a row; the last one repeats.
    static inline const QList<std::chrono::milliseconds> kRetryPauses {std::chrono::seconds(5), std::chrono::seconds(10),
                                                                       std::chrono::seconds(20), std::chrono::seconds(60)};

    explicit SplashController(QObject* parent = nullptr);
    SplashController(AppStores* stores, QObject* parent) : SplashController(parent) { wire(*stores); }

    QString macAddress() const { return m_macAddress; }
    QString deviceKey() const { return m_deviceKey; }
    // Empty while starting; the reason while waiting to try again.
    QString failure() const { return m_failure; }

    // Starts the device identification and the service request without waiting for them.
    Q_INVOKABLE void start();
    // After a failure: tries again at once (a click, Enter).
    Q_INVOKABLE void retryNow();
    // Tests set shorter pauses.
    void setRetryPauses(QList<std::chrono::milliseconds> pauses) { m_pauses = std::move(pauses); }
    bool retryPending() const { return m_retry.isActive(); }

signals:
    void failureChanged();

private:
    void attach(AppStores& stores) override;
    QCoro::Task<> initInfo();

    QString m_macAddress;
    QString m_deviceKey;
    QString m_failure;
    bool m_trying = false;
    int m_failures = 0;
    QList<std::chrono::milliseconds> m_pauses = kRetryPauses;
    QTimer m_retry;
    QPointer<AppStores> m_stores;
};

} // namespace qiro
