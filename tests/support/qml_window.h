// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A QML engine wired to a test's stores, with one window built from a file of tests/ui/qml (or any
// QML address) and shown offscreen.

#include "core/blocs/app_stores.h"
#include "ui/controls/app_scope.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace qiro::test {

class QmlWindow {
public:
    QmlWindow(AppStores* stores, const QString& file, const QVariantMap& properties = {})
    {
        attachStores(&engine, stores);
        engine.setInitialProperties(properties);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.load(file.startsWith(QLatin1String("qrc:")) ? QUrl(file)
                                                           : QUrl::fromLocalFile(QStringLiteral(QIRO_SOURCE_DIR "/tests/ui/qml/") + file));
        if (engine.rootObjects().size() == 1)
            window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    }

    // Shown (and, for keys typed into it, active); false when the window could not be built or shown.
    bool show(bool activate = false)
    {
        if (!window || !QTest::qWaitForWindowExposed(window))
            return false;
        if (!activate)
            return true;
        window->requestActivate();
        return QTest::qWaitForWindowActive(window);
    }

    QQuickItem* item(const QString& name) const
    {
        if (!window)
            return nullptr;
        if (auto* found = window->findChild<QQuickItem*>(name))
            return found;
        const auto all = items(name);
        return all.isEmpty() ? nullptr : all.first();
    }

    // Every item of that name in the scene, also those a Repeater made (which have no QObject parent).
    QList<QQuickItem*> items(const QString& name) const
    {
        QList<QQuickItem*> found;
        QList<QQuickItem*> todo {window ? window->contentItem() : nullptr};
        while (!todo.isEmpty())
            if (QQuickItem* i = todo.takeFirst()) {
                if (i->objectName() == name)
                    found << i;
                todo << i->childItems();
            }
        return found;
    }

    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
};

// A click in the middle of an item.
inline void clickItem(QQuickWindow* window, QQuickItem* item)
{
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

// Shows a player's control panels (the mouse moving over the player) and clicks the button of that
// name on them; false when it did not show.
inline bool clickBarButton(QmlWindow& qml, const QString& name)
{
    // A new place each time: a move to where the mouse already is makes no hover.
    static int moves = 0;
    const QPoint at(qml.window->width() / 2 + moves % 40, qml.window->height() / 3);
    ++moves;
    QTest::mouseMove(qml.window, at);
    QTest::mouseMove(qml.window, at + QPoint(3, 3));
    QQuickItem* button = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                button = qml.item(name);
                return button && button->isVisible() && button->width() > 0;
            },
            5000))
        return false;
    clickItem(qml.window, button);
    return true;
}

} // namespace qiro::test
