// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The root window and the splash screen, built offscreen; any QML warning fails the test.

#include "support/media.h"
#include "support/qml_window.h"
#include "support/test_env.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/theme_bloc.h"
#include "core/repositories/store_keys.h"
#include "player/mpv_engine.h"
#include "ui/app/main_window.h"
#include "ui/controls/app_fonts.h"
#include "ui/controls/app_scope.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>

#include "support/qml_plugins.h"

using namespace qiro;

namespace {

QStringList texts(QQuickItem* root)
{
    QStringList out;
    if (!root)
        return out;
    const QVariant t = root->property("text");
    if (t.isValid() && root->metaObject()->indexOfProperty("text") >= 0)
        out << t.toString();
    for (QQuickItem* child : root->childItems())
        out << texts(child);
    return out;
}

QQuickItem* findBySource(QQuickItem* root, const QString& suffix)
{
    if (!root)
        return nullptr;
    if (root->property("source").toString().endsWith(suffix))
        return root;
    for (QQuickItem* child : root->childItems())
        if (auto* found = findBySource(child, suffix))
            return found;
    return nullptr;
}

} // namespace

class TestUiFoundation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QCOMPARE(AppFonts::loadBundledFonts(), QString()); }
    void init()
    { // Any warning of the QML engine fails the test (the core's own diagnostics are not QML warnings).
        QTest::failOnWarning(QRegularExpression("qrc:|\\.qml|QML|Qml|qml"));
    }

    void windowAndSplash()
    {
        test::TestEnv env;
        env.storage->saveCoreData(keys::macAddress, "00:1A:79:AA:BB:CC");
        env.storage->saveCoreData(keys::deviceKey, "123456");
        env.storage->saveCoreData(keys::theme, "bg_main.jpg");
        AppStores stores(env.services());

        test::QmlWindow qml(&stores, "qrc:/qt/qml/Qiro/App/Main.qml");
        QQuickWindow* window = qml.window;
        QVERIFY(window);
        // No service endpoint is set up and nothing is saved: the splash says so at once, with a
        // toast that shows for a second.
        QVERIFY(texts(window->contentItem()).contains("Failed to connect server"));
        configureMainWindow(window, "1.2.3");
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->title(), QString("Qiro Player v1.2.3"));
        QCOMPARE(window->size(), QSize(1280, 720));
        QCOMPARE(window->minimumSize(), window->maximumSize());

        const QStringList shown = texts(window->contentItem());
        QVERIFY2(shown.contains("Mac Address: 00:1A:79:AA:BB:CC"), qPrintable(shown.join('|')));
        QVERIFY2(shown.contains("Device Key: 123456"), qPrintable(shown.join('|')));
        QVERIFY(findBySource(window->contentItem(), "loader3.gif"));
        // The splash applies the stored theme but keeps the default picture itself.
        QTRY_COMPARE(stores.theme()->state().theme, QString("bg_main.jpg"));
        QVERIFY(findBySource(window->contentItem(), "/background.jpg"));
        QVERIFY(env.session->deviceId.startsWith("WINDOWS-"));
    }

    // A stream handed over by a later start goes on top of what is shown and plays alone; the home
    // screen asked for meanwhile (the start-up selection ending) waits until that stream is closed.
    void handedOverStreamGoesOnTop()
    {
        qputenv("QIRO_MPV_OPTIONS", "ao=null,hwdec=no");
        test::Media media;
        QVERIFY(media.makeLong("first.mp4", 30));
        test::TestEnv env;
        AppStores stores(env.services());
        test::QmlWindow qml(&stores, "qrc:/qt/qml/Qiro/App/Main.qml", {{"playUrl", media.path("first.mp4")}});
        QVERIFY(qml.window);
        qml.window->show(); // the root window is built hidden
        QVERIFY(qml.show());
        QQuickItem* stack = qml.item("screenStack");
        QVERIFY(stack);
        const auto current = [stack] { return stack->property("currentItem").value<QQuickItem*>(); };
        QQuickItem* first = current();
        QCOMPARE(first->objectName(), QString("streamScreen"));
        auto* firstEngine = first->findChild<MpvEngine*>();
        QVERIFY(firstEngine);
        QTRY_VERIFY(firstEngine->playing());

        const QString second = media.path("second.ts");
        emit stores.streamRequested(second);
        QTRY_COMPARE(stack->property("depth").toInt(), 2);
        QCOMPARE(current()->objectName(), QString("streamScreen"));
        QCOMPARE(current()->property("url").toString(), second);
        QVERIFY(!firstEngine->playing());

        QQuickItem* top = current();
        emit stores.homeRequested();
        QCOMPARE(current(), top);
        QCOMPARE(stack->property("depth").toInt(), 2);
        QVERIFY(QMetaObject::invokeMethod(top, "close"));
        QTRY_COMPARE(current()->objectName(), QString("homeScreen"));
        QCOMPARE(stack->property("depth").toInt(), 1);
    }
};

QTEST_MAIN(TestUiFoundation)
#include "tst_ui_foundation.moc"
