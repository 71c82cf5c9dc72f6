#pragma once

#include <QObject>
#include <QQueue>
#include <QRectF>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace qiro {

// The window's one message queue: each toast shows for a second, one after the other.
class ToastQueue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read from AppContext.toasts")
    Q_PROPERTY(bool showing READ showing NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(int toastWidth READ toastWidth NOTIFY changed)
    Q_PROPERTY(bool hasBottomPadding READ hasBottomPadding NOTIFY changed)
    Q_PROPERTY(int bottomPadding READ bottomPadding NOTIFY changed)
public:
    explicit ToastQueue(QObject* parent = nullptr);

    struct Toast {
        QString message;
        int width = 300;
        bool hasBottomPadding = false;
        int bottomPadding = 0;
    };
    void show(Toast toast);

    bool showing() const { return m_current.has_value(); }
    QString message() const { return m_current ? m_current->message : QString(); }
    int toastWidth() const { return m_current ? m_current->width : 300; }
    bool hasBottomPadding() const { return m_current && m_current->hasBottomPadding; }
    int bottomPadding() const { return m_current ? m_current->bottomPadding : 0; }
    int pending() const { return static_cast<int>(m_queue.size()); }

    // Where the bar lies in a window: centred across, its lower edge `bottomPadding` above the
    // bottom, or 30 pixels below the middle without it.
    Q_INVOKABLE QRectF placement(qreal windowWidth, qreal windowHeight, qreal barHeight) const;

    static constexpr int kShowMs = 1000;

signals:
    void changed();

private:
    void next();

    QQueue<Toast> m_queue;
    std::optional<Toast> m_current;
    QTimer m_timer;
};

} // namespace qiro
