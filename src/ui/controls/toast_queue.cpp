#include "toast_queue.h"

namespace qiro {

ToastQueue::ToastQueue(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kShowMs);
    connect(&m_timer, &QTimer::timeout, this, &ToastQueue::next);
}

void ToastQueue::show(Toast toast)
{
    m_queue.enqueue(std::move(toast));
    if (!m_current)
        next();
}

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

QRectF ToastQueue::placement(qreal windowWidth, qreal windowHeight, qreal barHeight) const
{
    const qreal side = (windowWidth - toastWidth()) / 2;
    const qreal bottom = hasBottomPadding() ? bottomPadding() : windowHeight / 2 - 30;
    return QRectF(side, windowHeight - bottom - barHeight, windowWidth - 2 * side, barHeight);
}

} // namespace qiro
