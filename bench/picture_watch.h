// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What a viewer sees of a video view: the colour in the middle of its picture each time it is drawn,
// and when a picture of a given colour first came. The zapping benchmark's clips each have their own
// colour there.

#include "bench_util.h"

#include "player/mpv_engine.h"
#include "player/mpv_video.h"

#include <QEventLoop>
#include <QFile>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <cstdlib>
#include <functional>

namespace qiro::bench {

// How long a new picture is waited for.
inline constexpr int kPictureWaitMs = 10000;

// The colour in the middle of each clip's picture; the devserver plays clip `id % 4` for the
// stream or episode `id`.
inline constexpr QRgb kColours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
inline constexpr const char* kColourNames[] = {"red", "green", "blue", "yellow"};

// The calling thread's time on a core and its time ready to run but waiting for one (the kernel's
// scheduler statistics), in milliseconds.
struct ThreadTimes {
    double cpu = 0, waiting = 0;
};
inline ThreadTimes threadTimes()
{
    QFile f(QStringLiteral("/proc/thread-self/schedstat"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> fields = f.readAll().simplified().split(' ');
    if (fields.size() < 2)
        return {};
    return {fields[0].toDouble() / 1e6, fields[1].toDouble() / 1e6};
}

inline int colourOf(QRgb c)
{
    for (int i = 0; i < 4; ++i)
        if (std::abs(qRed(c) - qRed(kColours[i])) + std::abs(qGreen(c) - qGreen(kColours[i])) + std::abs(qBlue(c) - qBlue(kColours[i]))
            < 120)
            return i;
    return -1;
}

// The colour in the middle of the picture each time the view draws: on the software path from the
// view's own image (drawn on the UI thread), through OpenGL from the window's pixels on the render
// thread once the scene is drawn.
class PictureWatch : public QObject {
    Q_OBJECT
public:
    explicit PictureWatch(QQuickWindow* window) : m_window(window) { }

    void follow(QQuickItem* video)
    {
        QObject::disconnect(m_connection);
        const QPointF centre = video->mapToScene(QPointF(video->width() / 2, video->height() / 2));
        const qreal ratio = m_window->effectiveDevicePixelRatio();
        m_x = static_cast<int>(centre.x() * ratio);
        m_y = static_cast<int>((m_window->height() - centre.y()) * ratio);
        if (auto* sw = qobject_cast<MpvSoftwareVideo*>(video)) {
            m_connection = connect(sw, &MpvSoftwareVideo::frameShown, this, [this, sw] {
                const QImage frame = sw->lastFrame();
                if (!frame.isNull())
                    seen(frame.pixel(frame.width() / 2, frame.height() / 2));
            });
        } else {
            m_connection = connect(
                m_window, &QQuickWindow::afterRendering, this,
                [this] {
                    uchar rgba[4] = {};
                    QOpenGLContext::currentContext()->functions()->glReadPixels(m_x, m_y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
                    seen(qRgb(rgba[0], rgba[1], rgba[2]));
                },
                Qt::DirectConnection);
        }
    }

    // Waits for the first picture of that colour drawn after this call; the time it was drawn, 0
    // when it did not come in time.
    double waitFor(int colour, const std::function<void()>& action)
    {
        m_shownAt = 0;
        m_want = colour;
        const ThreadTimes before = threadTimes();
        const double t0 = nowMs();
        action();
        handlerMs = nowMs() - t0;
        const ThreadTimes handled = threadTimes();
        handlerCpuMs = handled.cpu - before.cpu;
        if (m_shownAt == 0) {
            QEventLoop loop;
            const auto c = connect(this, &PictureWatch::shown, &loop, &QEventLoop::quit, Qt::QueuedConnection);
            QTimer::singleShot(kPictureWaitMs, &loop, &QEventLoop::quit);
            loop.exec();
            disconnect(c);
        }
        m_want = -1;
        uiCpuMs = threadTimes().cpu - before.cpu;
        return m_shownAt;
    }

    // Of the last wait: how long the input's delivery took (QTest runs one pass of the event loop
    // with it, which with the threaded render loop may wait for the render thread to finish a
    // frame), the UI thread's CPU time in it, and its CPU time until the picture showed.
    double handlerMs = 0, handlerCpuMs = 0, uiCpuMs = 0;

signals:
    void shown();

private:
    // Any thread.
    void seen(QRgb c)
    {
        if (m_want >= 0 && m_shownAt == 0 && colourOf(c) == m_want) {
            m_shownAt = nowMs();
            emit shown();
        }
    }

    QQuickWindow* m_window;
    QMetaObject::Connection m_connection;
    int m_x = 0, m_y = 0;
    std::atomic<int> m_want {-1};
    std::atomic<double> m_shownAt {0};
};

} // namespace qiro::bench
