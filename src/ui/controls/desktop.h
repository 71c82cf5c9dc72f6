// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;

class QQmlEngine;

namespace qiro {

class UtilRepository;

// What the screens ask of the desktop: the clipboard and the web browser.
class DesktopActions : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Desktop)
    QML_SINGLETON
public:
    explicit DesktopActions(UtilRepository* util, QObject* parent = nullptr);
    static DesktopActions* create(QQmlEngine* engine, QJSEngine*);

    // Puts text on the clipboard; shows `toastMessage` when it is not empty.
    Q_INVOKABLE void copyToClipboard(const QString& text, const QString& toastMessage);
    // Opens an address in the system's web browser; a failure is ignored.
    Q_INVOKABLE static void openUrl(const QString& url);
    // The system's full-screen mode of a window, and back to its fixed size.
    Q_INVOKABLE static void setFullScreen(QWindow* window, bool fullScreen);

private:
    QPointer<UtilRepository> m_util;
};

// Sizes: the larger set when the window is taller than 720 logical pixels.
class Sizes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    static constexpr qreal kSmallWindowHeight = 720;
    Q_INVOKABLE static bool isFullScreen(qreal windowHeight) { return windowHeight > kSmallWindowHeight; }
};

} // namespace qiro
