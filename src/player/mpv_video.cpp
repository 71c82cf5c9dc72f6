// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mpv_video.h"

#include "player/mpv_engine.h"

#include <mpv/render.h>
#include <mpv/render_gl.h>

#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QQuickWindow>

#include <cstdlib>
#include <cstring>

namespace qiro {

// Shows libmpv's picture in Qt Quick by two routes: a framebuffer item whose GlRenderer draws with
// OpenGL, and a painted item that has libmpv fill a memory buffer and draws that as an image. On
// both, setEngine() tells the engine to expect video, the render context is made at the first draw
// that finds an instance, and the engine then hears that a view is attached. From there libmpv's
// update callback goes through the FrameNotifier, which schedules a repaint of the item. A context
// is freed before the view's reference to its instance is dropped.
Q_LOGGING_CATEGORY(lcVideo, "qiro.player.video")

namespace {

// libmpv looks up its OpenGL functions through this, so the lookup works only while a context is
// current on the calling thread; otherwise it yields null.
void* glProcAddress(void*, const char* name)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

// The engine learns on its own thread that a view can show its frames.
void announce(const QPointer<MpvEngine>& engine)
{
    QMetaObject::invokeMethod(
        engine.data(),
        [engine] {
            if (engine)
                engine->videoAttached();
        },
        Qt::QueuedConnection);
}

// Qt Quick may run this on its render thread. Only synchronize() reads the item, because the UI
// thread is blocked during it; render() works from the copies made there.
class GlRenderer : public QQuickFramebufferObject::Renderer {
public:
    explicit GlRenderer(std::shared_ptr<FrameNotifier> notifier) : m_notifier(std::move(notifier)) { }
    // The body runs before the members are destroyed, so the instance and the notifier registered
    // as callback data both outlive the context.
    ~GlRenderer() override { freeContext(); }

    void synchronize(QQuickFramebufferObject* item) override
    {
        auto* view = static_cast<MpvGlVideo*>(item);
        m_engine = view->engine();
        // A released engine (its screen is sliding away) keeps its context and the last picture
        // until this renderer goes with the view. Freeing the context waits until the player has
        // let go of its video output, which can take a fifth of a second while a stream is still
        // opening; by the time the view goes, the player has long let go.
        m_frozen = m_context && m_engine && m_engine->released();
        if (m_frozen)
            return;
        const auto handle = m_engine ? m_engine->handle() : nullptr;
        // A context belongs to one instance. The old one is freed while m_handle still holds its
        // instance, and the next render() makes a new one.
        if (handle != m_handle) {
            freeContext();
            m_handle = handle;
        }
    }

    QOpenGLFramebufferObject* createFramebufferObject(const QSize& size) override { return new QOpenGLFramebufferObject(size); }

    void render() override
    {
        if (m_frozen)
            return; // the framebuffer keeps the last picture
        QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
        if (!m_context && m_handle)
            createContext();
        // Black stands in while there is no engine, its instance isn't ready or creation failed;
        // creation is tried again at each later render().
        if (!m_context) {
            gl->glClearColor(0, 0, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT);
            return;
        }
        // A repaint can also come from a resize or an exposed window, so only this flag tells a
        // new frame from the old one redrawn.
        const bool newFrame = mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME;
        QOpenGLFramebufferObject* fbo = framebufferObject();
        mpv_opengl_fbo target {static_cast<int>(fbo->handle()), fbo->width(), fbo->height(), 0};
        // No flip is needed: the target is a framebuffer object, not the window's default
        // framebuffer with its inverted y axis.
        int flip = 0;
        mpv_render_param params[]
            = {{MPV_RENDER_PARAM_OPENGL_FBO, &target}, {MPV_RENDER_PARAM_FLIP_Y, &flip}, {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(m_context, params);
        if (newFrame)
            m_notifier->frameShown();
    }

private:
    void createContext()
    {
        mpv_opengl_init_params gl {&glProcAddress, nullptr};
        const char* api = MPV_RENDER_API_TYPE_OPENGL;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(api)},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (const int rc = mpv_render_context_create(&m_context, m_handle.get(), params); rc < 0) {
            qCWarning(lcVideo) << "libmpv cannot draw into this window:" << mpv_error_string(rc);
            m_context = nullptr;
            return;
        }
        mpv_render_context_set_update_callback(m_context, &FrameNotifier::onUpdate, m_notifier.get());
        announce(m_engine);
    }

    void freeContext()
    {
        if (m_context)
            mpv_render_context_free(m_context);
        m_context = nullptr;
    }

    // Shared with the item, because the renderer may outlive it and libmpv holds a bare pointer to
    // the notifier.
    std::shared_ptr<FrameNotifier> m_notifier;
    QPointer<MpvEngine> m_engine;
    std::shared_ptr<mpv_handle> m_handle;
    mpv_render_context* m_context = nullptr;
    bool m_frozen = false;
};

} // namespace

// The lock waits out a callback in progress, so once this returns no other thread can reach the
// item through the notifier.
void FrameNotifier::detach()
{
    std::lock_guard lock(m_mutex);
    m_item = nullptr;
}

void FrameNotifier::frameShown()
{
    std::lock_guard lock(m_mutex);
    // The signal is found by name at run time, so renaming it in the view would still compile but
    // stop the notice.
    if (m_item)
        QMetaObject::invokeMethod(m_item, "frameShown", Qt::QueuedConnection);
}

// libmpv may call this from any of its threads and forbids calling its API from here, so it only
// queues an update() on the item's own thread.
void FrameNotifier::onUpdate(void* self)
{
    auto* n = static_cast<FrameNotifier*>(self);
    std::lock_guard lock(n->m_mutex);
    if (n->m_item)
        QMetaObject::invokeMethod(n->m_item, &QQuickItem::update, Qt::QueuedConnection);
}

MpvGlVideo::MpvGlVideo(QQuickItem* parent) : QQuickFramebufferObject(parent), m_notifier(std::make_shared<FrameNotifier>(this)) { }

MpvGlVideo::~MpvGlVideo() { m_notifier->detach(); }

// The context isn't touched here, as it belongs to the renderer: update() leads to synchronize(),
// which notices the changed handle. The readyChanged connection covers an engine whose instance is
// made only later.
void MpvGlVideo::setEngine(MpvEngine* engine)
{
    if (m_engine == engine)
        return;
    if (m_engine)
        disconnect(m_engine, nullptr, this, nullptr);
    m_engine = engine;
    if (m_engine) {
        m_engine->expectVideo();
        connect(m_engine, &MpvEngine::readyChanged, this, &QQuickItem::update);
    }
    emit engineChanged();
    update();
}

QQuickFramebufferObject::Renderer* MpvGlVideo::createRenderer() const { return new GlRenderer(m_notifier); }

MpvSoftwareVideo::MpvSoftwareVideo(QQuickItem* parent) : QQuickPaintedItem(parent), m_notifier(std::make_shared<FrameNotifier>(this))
{
    setOpaquePainting(true);
    setFillColor(Qt::black);
}

MpvSoftwareVideo::~MpvSoftwareVideo()
{
    // Detaching comes first, since callbacks can still arrive until the context is freed.
    m_notifier->detach();
    freeContext();
}

void MpvSoftwareVideo::setEngine(MpvEngine* engine)
{
    if (m_engine == engine)
        return;
    if (m_engine)
        disconnect(m_engine, nullptr, this, nullptr);
    m_engine = engine;
    if (m_engine) {
        m_engine->expectVideo();
        connect(m_engine, &MpvEngine::readyChanged, this, &QQuickItem::update);
    }
    // Unlike the OpenGL view, this item owns its context and can drop it at once; the next paint()
    // makes one for the new engine.
    freeContext();
    emit engineChanged();
    update();
}

void MpvSoftwareVideo::freeContext()
{
    if (m_context)
        mpv_render_context_free(m_context);
    m_context = nullptr;
    // This may be the last reference to the instance, so it goes only after the context.
    m_handle.reset();
}

void MpvSoftwareVideo::paint(QPainter* painter)
{
    const auto handle = m_engine ? m_engine->handle() : nullptr;
    if (handle != m_handle)
        freeContext();
    if (!m_context && handle) {
        m_handle = handle;
        const char* api = MPV_RENDER_API_TYPE_SW;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(api)}, {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (const int rc = mpv_render_context_create(&m_context, m_handle.get(), params); rc < 0) {
            qCWarning(lcVideo) << "libmpv cannot draw into an image:" << mpv_error_string(rc);
            m_context = nullptr;
            m_handle.reset();
        } else {
            mpv_render_context_set_update_callback(m_context, &FrameNotifier::onUpdate, m_notifier.get());
            m_engine->videoAttached();
        }
    }
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Rendering is done in device pixels to stay sharp: a 640x360 item at ratio 1.5 gets a 960x540
    // image.
    const QSize size = (boundingRect().size() * ratio).toSize();
    // Returning here leaves the black fill colour showing.
    if (!m_context || size.isEmpty())
        return;
    if (m_image.size() != size) {
        // libmpv wants rows aligned to 64 bytes.
        constexpr int align = 64;
        // Four bytes per pixel, rounded up to a multiple of 64: a width of 1000 gives 4000 bytes,
        // hence a stride of 4032, while 960 gives 3840, which already fits. The total size is then
        // a multiple of the alignment too, as aligned_alloc expects.
        const qsizetype stride = (size.width() * 4 + align - 1) / align * align;
        // The image points into the buffer without owning it, so it is dropped before the buffer
        // is replaced.
        m_image = QImage();
        m_stride = static_cast<std::size_t>(stride);
        m_buffer.reset(static_cast<uchar*>(std::aligned_alloc(align, m_stride * static_cast<std::size_t>(size.height()))));
        std::memset(m_buffer.get(), 0, m_stride * static_cast<std::size_t>(size.height()));
        // The image only reads the buffer; libmpv writes into the buffer itself.
        m_image = QImage(m_buffer.get(), size.width(), size.height(), stride, QImage::Format_RGB32);
    }
    const bool newFrame = mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME;
    int dims[2] = {m_image.width(), m_image.height()};
    const char* format = "bgr0"; // Format_RGB32 ignores the fourth byte
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, dims},
                                 {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>(format)},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &m_stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, m_buffer.get()},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context_render(m_context, params);
    painter->drawImage(boundingRect(), m_image);
    if (newFrame)
        emit frameShown();
}

} // namespace qiro
