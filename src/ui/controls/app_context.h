#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include "ui/controls/toast_queue.h"
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace qiro {

class AppStores;
class ToastQueue;

// What every screen reads from the root: the background of the current theme, the text lookup
// (re-evaluated when the language changes) and the toasts asked for by the core.
class AppContext : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString background READ background NOTIFY backgroundChanged)
    Q_PROPERTY(QString defaultBackground READ defaultBackground CONSTANT)
    Q_PROPERTY(QString lang READ lang NOTIFY languageChanged)
    Q_PROPERTY(qiro::ToastQueue* toasts READ toasts CONSTANT)
public:
    explicit AppContext(AppStores* stores, QObject* parent = nullptr);
    static AppContext* create(QQmlEngine*, QJSEngine*);

    QString background() const;
    static QString defaultBackground();
    static QString imageUrl(const QString& file);
    // Always "": bindings pass it to text() so that they are re-evaluated on a language change.
    QString lang() const { return {}; }

    Q_INVOKABLE QString text(const QString& key, const QString& fallback, const QString& lang = {}) const;

    // Larger sizes when the window is taller than 720 logical pixels.
    Q_INVOKABLE static bool isFullScreen(qreal windowHeight) { return windowHeight > 720; }
    // Puts text on the clipboard; shows `toastMessage` when it is not empty.
    Q_INVOKABLE void copyToClipboard(const QString& text, const QString& toastMessage);
    // Opens an address in the system's web browser; a failure is ignored.
    Q_INVOKABLE static void openUrl(const QString& url);
    // The current local time in the configured time-of-day pattern.
    Q_INVOKABLE QString timeNow() const;
    // The search texts of the content store (primary: live TV and movies/series screens).
    Q_INVOKABLE QString searchTitle(bool isPrimary) const;
    Q_INVOKABLE void search(bool isPrimary, const QString& text);
    ToastQueue* toasts() const { return m_toasts; }
    // Shows a toast (the screens' own messages; the core's arrive through UtilRepository).
    Q_INVOKABLE void showToast(const QString& message, int width = 300);

signals:
    void backgroundChanged();
    void languageChanged();
    void homeRequested();

private:
    AppStores* m_stores;
    ToastQueue* m_toasts;
};

} // namespace qiro
