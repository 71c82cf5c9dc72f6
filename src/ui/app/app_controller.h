#pragma once

#include "ui/controls/screen_controller.h"

#include <QtQml/qqmlregistration.h>

namespace qiro {

// The root window's link to the stores: tells when the start-up selection is done.
class AppController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit AppController(QObject* parent = nullptr) : ScreenController(parent) { }

signals:
    // The home screen replaces every screen.
    void homeRequested();

private:
    void attach(AppStores& stores) override;
};

} // namespace qiro
