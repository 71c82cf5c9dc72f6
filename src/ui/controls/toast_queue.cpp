// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "toast_queue.h"

#include "core/blocs/app_stores.h"
#include <QQmlEngine>
#include "core/repositories/util_repository.h"
#include "ui/controls/app_scope.h"

namespace qiro {

ToastQueue::ToastQueue(UtilRepository* util, QObject* parent) : QObject(parent)
{
    connect(&m_timer, &Countdown::timeout, this, &ToastQueue::next);
    if (util)
        connect(util, &UtilRepository::toastRequested, this, [this](const QString& message, int width, int bottom, bool hasBottom) {
            // The flag and the distance change places: the signal sends the distance first, Toast
            // holds the flag first.
            show({message, width, hasBottom, bottom});
        });
}

ToastQueue* ToastQueue::create(QQmlEngine* engine, QJSEngine*)
{
    if (ToastQueue* made = toastsOf(engine)) {
        // Without this the QML engine would also claim the singleton it gets from create, and the
        // queue would have two owners.
        QJSEngine::setObjectOwnership(made, QJSEngine::CppOwnership); // the engine is its parent
        return made;
    }
    return new ToastQueue(nullptr);
}

void ToastQueue::show(Toast toast)
{
    m_queue.enqueue(std::move(toast));
    // While a toast is showing, the new one only waits; the timer's timeout fetches it through
    // next.
    if (!m_current)
        next();
}

// Moves to the next waiting toast and restarts the timer, or clears the current one when none
// waits, which lets the next show start at once.
void ToastQueue::next()
{
    if (m_queue.isEmpty()) {
        m_current.reset();
    } else {
        m_current = m_queue.dequeue();
        m_timer.start();
    }
    emit changed();
}

// In a 1280 by 720 window, a 300 wide toast without padding and a 40 high bar give side 490 and
// bottom 330, so the bar lies at (490, 350) and its lower edge at 390, 30 below the middle.
QRectF ToastQueue::placement(qreal windowWidth, qreal windowHeight, qreal barHeight) const
{
    const qreal side = (windowWidth - toastWidth()) / 2;
    const qreal bottom = hasBottomPadding() ? bottomPadding() : windowHeight / 2 - 30;
    return QRectF(side, windowHeight - bottom - barHeight, windowWidth - 2 * side, barHeight);
}

} // namespace qiro
