// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktop.h"

#include "core/blocs/app_stores.h"
#include "core/repositories/util_repository.h"
#include "ui/controls/app_scope.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>
#include <QWindow>

namespace qiro {

namespace {
// The largest size a window may have (Qt's own limit).
constexpr int kUnlimited = (1 << 24) - 1;
} // namespace

// The repository is held through a QPointer, which becomes null if it is destroyed first; it is
// not owned here.
DesktopActions::DesktopActions(UtilRepository* util, QObject* parent) : QObject(parent), m_util(util) { }

DesktopActions* DesktopActions::create(QQmlEngine* engine, QJSEngine*)
{
    AppStores* stores = storesOf(engine);
    return new DesktopActions(stores ? stores->services().util.get() : nullptr);
}

void DesktopActions::copyToClipboard(const QString& text, const QString& toastMessage)
{
    if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    // The copy is made even without a repository; only the message is left out. It goes through
    // the repository, whose toast signal the window's queue listens to.
    if (!toastMessage.isEmpty() && m_util)
        m_util->showToast(toastMessage);
}

void DesktopActions::openUrl(const QString& url) { QDesktopServices::openUrl(QUrl(url)); }

void DesktopActions::setFullScreen(QWindow* window, bool fullScreen)
{
    if (!window)
        return;
    if (fullScreen) {
        // The window keeps a fixed size otherwise; full screen needs it free.
        window->setProperty("qiroFixedSize", window->minimumSize());
        // A window whose minimum equals its maximum cannot grow, so both limits are opened before
        // full screen is requested.
        window->setMinimumSize(QSize(0, 0));
        window->setMaximumSize(QSize(kUnlimited, kUnlimited));
        window->showFullScreen();
        return;
    }
    window->showNormal();
    // The size comes from the property written on the way into full screen. A window that never
    // went there has none, and toSize then gives an invalid size.
    const QSize fixed = window->property("qiroFixedSize").toSize();
    // QSize(0, 0) counts as valid but empty, so both cases are excluded; applying it as the
    // maximum would leave the window no room.
    if (fixed.isValid() && !fixed.isEmpty()) {
        // Equal minimum and maximum sizes stop the user from resizing the window, and resize
        // brings it back to that size.
        window->setMinimumSize(fixed);
        window->setMaximumSize(fixed);
        window->resize(fixed);
    }
}

} // namespace qiro
