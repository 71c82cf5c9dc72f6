// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickFramebufferObject>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <mutex>

struct mpv_handle;
struct mpv_render_context;

namespace qiro {

class MpvEngine;

// Tells a view that libmpv has a new frame. libmpv calls it from its own threads, possibly while
// the view is being destroyed; the lock says whether the view is still there.
class FrameNotifier {
public:
    explicit FrameNotifier(QQuickItem* item) : m_item(item) { }
    void detach();
    // Queues the view's frameShown signal.
    void frameShown();
    static void onUpdate(void* self);

private:
    std::mutex m_mutex;
    QQuickItem* m_item;
};

// The picture of an engine through libmpv's OpenGL render API (hardware decoding where the
// computer offers it). The render context lives with the renderer on the render thread and is
// freed before the engine's instance goes (the renderer holds a share of it).
class MpvGlVideo : public QQuickFramebufferObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qiro::MpvEngine* engine READ engine WRITE setEngine NOTIFY engineChanged)
public:
    explicit MpvGlVideo(QQuickItem* parent = nullptr);
    ~MpvGlVideo() override;

    MpvEngine* engine() const { return m_engine; }
    void setEngine(MpvEngine* engine);
    Renderer* createRenderer() const override;

signals:
    void engineChanged();
    // A new frame of the stream was drawn (benchmarks time the first one).
    void frameShown();

private:
    QPointer<MpvEngine> m_engine;
    std::shared_ptr<FrameNotifier> m_notifier;
};

// The same picture through libmpv's software renderer into an image, for a window without OpenGL
// (the offscreen platform of the tests, machines without a GL driver). Slow, but every pixel is real.
class MpvSoftwareVideo : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qiro::MpvEngine* engine READ engine WRITE setEngine NOTIFY engineChanged)
public:
    explicit MpvSoftwareVideo(QQuickItem* parent = nullptr);
    ~MpvSoftwareVideo() override;

    MpvEngine* engine() const { return m_engine; }
    void setEngine(MpvEngine* engine);
    void paint(QPainter* painter) override;

    // A copy of the last frame drawn (tests look at its pixels).
    QImage lastFrame() const { return m_image.copy(); }

signals:
    void engineChanged();
    void frameShown();

private:
    void freeContext();

    QPointer<MpvEngine> m_engine;
    std::shared_ptr<FrameNotifier> m_notifier;
    std::shared_ptr<mpv_handle> m_handle;
    mpv_render_context* m_context = nullptr;
    std::unique_ptr<uchar, void (*)(void*)> m_buffer {nullptr, &std::free};
    std::size_t m_stride = 0;
    QImage m_image;
};

} // namespace qiro
