// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The common controls, the home screen and the playlist screens: their controllers driven directly,
// and the QML built offscreen (any QML warning fails the test).

#include "support/devserver.h"
#include "support/qml_window.h"
#include "support/test_env.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/blocs/playlist_bloc.h"
#include "core/blocs/user_bloc.h"
#include "core/util/clock.h"
#include "core/util/countdown.h"
#include "core/util/language_strings.h"
#include "core/util/text_keys.h"
#include "ui/controls/app_fonts.h"
#include "ui/controls/app_scope.h"
#include "ui/controls/clock_text.h"
#include "ui/controls/toast_queue.h"
#include "ui/home/home_controller.h"
#include "ui/playlist/playlist_controller.h"
#include "ui/splash/splash_controller.h"

#include <QAbstractItemModelTester>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>

#include "support/qml_plugins.h"

using namespace qiro;

namespace {

QQuickItem* findByName(QObject* root, const QString& name) { return root ? root->findChild<QQuickItem*>(name) : nullptr; }

void click(QQuickWindow* window, QQuickItem* item)
{
    QVERIFY(item);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

} // namespace

class TestScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestEnv> m_env;
    std::unique_ptr<AppStores> m_stores;

private slots:
    void initTestCase() { QCOMPARE(AppFonts::loadBundledFonts(), QString()); }
    void init()
    {
        // Any warning of the QML engine fails the test (the core's own diagnostics are not QML warnings).
        QTest::failOnWarning(QRegularExpression("qrc:|\\.qml|QML|Qml|qml"));
        m_env = std::make_unique<test::TestEnv>();
        m_stores = std::make_unique<AppStores>(m_env->services());
    }
    void cleanup()
    {
        m_stores.reset();
        m_env.reset();
    }

    void toastsQueueAndPlacement()
    {
        ManualTime time;
        ToastQueue queue(nullptr);
        QSignalSpy changed(&queue, &ToastQueue::changed);
        queue.show({"first", 300, false, 0});
        queue.show({"second", 400, true, 30});
        QCOMPARE(queue.message(), QString("first"));
        QCOMPARE(queue.pending(), 1);
        // Centred, 300 wide, its lower edge 30 below the middle of a 1280 x 720 window.
        QCOMPARE(queue.placement(1280, 720, 50), QRectF(490, 720 - 330 - 50, 300, 50));
        // Each shows for a second to the millisecond.
        time.advance(ToastQueue::kShowTime - std::chrono::milliseconds(1));
        QCOMPARE(queue.message(), QString("first"));
        time.advance(std::chrono::milliseconds(1));
        QCOMPARE(queue.message(), QString("second"));
        QCOMPARE(queue.pending(), 0);
        QCOMPARE(queue.placement(1280, 720, 50), QRectF(440, 720 - 30 - 50, 400, 50)); // 30 above the bottom
        time.advance(ToastQueue::kShowTime - std::chrono::milliseconds(1));
        QVERIFY(queue.showing());
        time.advance(std::chrono::milliseconds(1));
        QVERIFY(!queue.showing());
        QCOMPARE(changed.size(), 3);
        // A toast asked for while none shows is shown at once, for its full second.
        queue.show({"third", 300, false, 0});
        QCOMPARE(queue.message(), QString("third"));
        time.advance(ToastQueue::kShowTime - std::chrono::milliseconds(1));
        QVERIFY(queue.showing());
        time.advance(std::chrono::milliseconds(1));
        QVERIFY(!queue.showing());
    }

    // The clock shows the time of day in the default pattern and follows it every second.
    void clockFollowsTheTime()
    {
        using std::chrono::milliseconds;
        ManualTime time;
        QDateTime now(QDate(2024, 3, 7), QTime(9, 41, 59, 500));
        clock::setSource([&] { return now; });
        const auto restore = qScopeGuard([] { clock::setSource({}); });
        ClockText text(nullptr);
        QCOMPARE(text.time(), UtilRepository::formatTime(now, UtilRepository::defaultTimeFormat()));
        const QString before = text.time();
        QSignalSpy changed(&text, &ClockText::timeChanged);
        now = now.addSecs(1); // a new minute, seen at the next refresh
        time.advance(milliseconds(ClockText::kRefresh) - milliseconds(1));
        QCOMPARE(text.time(), before);
        time.advance(milliseconds(1));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(text.time(), UtilRepository::formatTime(now, UtilRepository::defaultTimeFormat()));
        QVERIFY(text.time() != before);
        // Refreshes within the same minute change nothing.
        now = now.addSecs(1);
        time.advance(milliseconds(ClockText::kRefresh));
        QCOMPARE(changed.size(), 1);
    }

    void expiryLine()
    {
        QCOMPARE(HomeController::expiryText(""), QString("Current Playlist Expired On: Unlimited"));
        QCOMPARE(HomeController::expiryText("0"), QString("Current Playlist Expired On: 1970-01-01"));
        QCOMPARE(HomeController::expiryText("1893456000"), QString("Current Playlist Expired On: 2030-01-01"));
        HomeController home(m_stores.get(), nullptr);
        QSignalSpy changed(&home, &HomeController::expiryChanged);
        m_stores->user()->updateExpired("1893456000");
        QTRY_COMPARE(home.expiryLine(), QString("Current Playlist Expired On: 2030-01-01"));
        QCOMPARE(changed.size(), 2);
    }

    // The tiles are titled in the selected language and follow a change of it.
    void homeTilesFollowTheLanguage()
    {
        HomeController home(m_stores.get(), nullptr);
        QAbstractItemModelTester tester(home.tiles(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(home.tiles()->rowCount(), 7);
        auto title = [&](int row) { return home.tiles()->index(row).data(HomeTilesModel::TitleRole).toString(); };
        QCOMPARE(title(0), QString("Live TV"));
        QSignalSpy changed(home.tiles(), &QAbstractItemModel::dataChanged);
        m_env->util->language()->select("fr", LanguageStrings::Words {{"live_tv", "TV en direct"}});
        QCOMPARE(changed.size(), 1);
        QCOMPARE(title(0), QString("TV en direct"));
        QCOMPARE(title(1), QString("Movies"));
    }

    void addFormValidationAndTabs()
    {
        test::DevServer server;
        m_env->session->apiUrl = server.base() + "/svc1/api/";
        AddPlaylistController form(m_stores.get(), nullptr);
        QVERIFY(form.isGeneral());
        QVERIFY(form.urlValid());
        form.setFields("Mine", "", "", "");
        form.save();
        QVERIFY(form.submitted());
        QVERIFY(form.nameValid());
        QVERIFY(!form.urlValid()); // marked, and nothing was sent
        QVERIFY(!form.saving());
        QVERIFY(server.requests().isEmpty());

        form.setGeneral(false);
        form.setFields("Mine", "http://h", "", "");
        form.save();
        QVERIFY(!form.usernameValid() && !form.passwordValid());
        QVERIFY(server.requests().isEmpty());
        form.setFields("Mine", "http://h", "u", "");
        QVERIFY(form.usernameValid() && !form.passwordValid()); // marks follow the typing
    }

    void addingAndDeletingAgainstTheService()
    {
        test::DevServer server;
        m_env->session->deviceId = "WINDOWS-SCREEN-TEST";
        DeploymentSettings d = DeploymentSettings::current();
        d.bootstrapEndpoints = {server.base() + "/boot1/api"};
        DeploymentSettings::setCurrent(d);
        QCoro::waitFor(m_env->playlists->load(m_stores.get()));
        QTRY_COMPARE_WITH_TIMEOUT(m_stores->playlist()->state().status, PlayListProcessStatus::SELECTED, 10000);

        PlaylistController screen(m_stores.get(), nullptr);
        QCOMPARE(screen.tiles()->rowCount(), 3); // two playlists and the add tile
        QVERIFY(screen.tiles()->index(2).data(PlaylistTilesModel::AddTileRole).toBool());
        QVERIFY(screen.tiles()->index(0).data(PlaylistTilesModel::SelectedRole).toBool());

        // Connect on the playing playlist does nothing.
        screen.connectPlaylist("1");
        QVERIFY(!screen.loading());

        QSignalSpy toasts(m_env->util.get(), &UtilRepository::toastRequested);
        AddPlaylistController form(m_stores.get(), nullptr);
        QSignalSpy finished(&form, &AddPlaylistController::finished);
        form.setFields("Third", server.base() + "/m3u/playlist.m3u", "ignored", "ignored");
        form.save();
        QVERIFY(form.saving());
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(finished[0][0].toBool());
        QVERIFY(!form.saving());
        QCOMPARE(toasts.last()[0].toString(), QString("Success to add playlist"));
        const QStringList sent = server.requests().filter("\"playlist_name\":\"Third\"");
        QCOMPARE(sent.size(), 1);
        QVERIFY2(sent[0].contains("\"password\":\"\",\"username\":\"\",\"playlist_name\":\"Third\""),
                 qPrintable(sent[0])); // General: no credentials
        QTRY_COMPARE(screen.tiles()->rowCount(), 4);
        QCOMPARE(*m_stores->playlist()->state().selectedPlaylistId, QString("1")); // others exist: unchanged

        const QString third = screen.tiles()->index(2).data(PlaylistTilesModel::IdRole).toString();
        screen.connectPlaylist(third);
        QVERIFY(screen.loading());
        QTRY_COMPARE(*m_stores->playlist()->state().selectedPlaylistId, third);

        screen.deletePlaylist("2");
        QVERIFY(screen.loading());
        QTRY_COMPARE(screen.tiles()->rowCount(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(!screen.loading(), 10000); // 8 seconds after the connect, 5 after the delete

        server.fault("/svc1/api//update_playlist", "http500");
        form.setFields("Fails", "http://x", "", "");
        form.save();
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(toasts.last()[0].toString(), QString("Failed to add playlist"));
    }

    // A first start without the service: the reason stays, the start is tried again by itself
    // and at once when asked, and goes on as usual once the service answers.
    void aFirstStartWithoutTheServiceTriesAgain()
    {
        using namespace std::chrono_literals;
        test::DevServer server;
        m_env->session->deviceId = "WINDOWS-SCREEN-TEST";
        DeploymentSettings d = DeploymentSettings::current();
        d.bootstrapEndpoints = {"http://127.0.0.1:1/boot1/api"};
        d.fallbackEndpoints = {};
        DeploymentSettings::setCurrent(d);
        QSignalSpy toasts(m_env->util.get(), &UtilRepository::toastRequested);
        SplashController splash(m_stores.get(), nullptr);
        splash.setRetryPauses({100ms, 10min});
        splash.start();
        QTRY_COMPARE(splash.failure(), QString("Failed to connect server"));
        QTRY_VERIFY(toasts.size() == 2 && splash.retryPending()); // once more after the short pause
        QCOMPARE(splash.failure(), QString("Failed to connect server")); // it stays
        splash.retryNow();
        QTRY_VERIFY(toasts.size() == 3 && splash.retryPending());

        d.bootstrapEndpoints = {server.base() + "/boot1/api"};
        DeploymentSettings::setCurrent(d);
        splash.retryNow();
        QTRY_COMPARE_WITH_TIMEOUT(m_stores->playlist()->state().status, PlayListProcessStatus::SELECTED, 10000);
        QVERIFY(splash.failure().isEmpty());
        QVERIFY(!splash.retryPending());
        QCOMPARE(toasts.size(), 3);
        // Start-up goes on to its end (nothing of it may still be on its way when the test ends).
        QSignalSpy home(m_stores.get(), &AppStores::homeRequested);
        QTRY_COMPARE_WITH_TIMEOUT(m_stores->content()->state().status, ContentProcessStatus::LOADED, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(home.size(), 1, 10000);
    }

    void theFirstPlaylistIsConnectedOnceAdded()
    {
        test::DevServer server;
        m_env->session->apiUrl = server.base() + "/svc1/api/";
        // A device the service knows, whose only playlists are removed first.
        QVERIFY(QCoro::waitFor(
            m_env->playlists->post(server.base() + "/svc1/api/playlist_info", json::Json {{"app_device_id", "WINDOWS-EMPTY"}})));
        const auto info = QCoro::waitFor(
            m_env->playlists->post(server.base() + "/svc1/api/playlist_info", json::Json {{"app_device_id", "WINDOWS-EMPTY"}}));
        m_env->session->macAddress = json::toQString(info->at("mac_address"));
        for (const char* id : {"1", "2"})
            QCoro::waitFor(
                m_env->playlists->post(server.base() + "/svc1/api//update_playlist",
                                       json::Json {{"mac_address", m_env->session->macAddress.toStdString()}, {"remove_ids", {id}}}));
        AddPlaylistController form(m_stores.get(), nullptr);
        QSignalSpy finished(&form, &AddPlaylistController::finished);
        form.setFields("Only", server.base() + "/m3u/playlist.m3u", "", "");
        form.save();
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(m_stores->playlist()->state().list().size(), 1);
        QTRY_COMPARE(m_stores->playlist()->state().status, PlayListProcessStatus::SELECTED);
        QCOMPARE(*m_stores->playlist()->state().selectedPlaylistId, m_stores->playlist()->state().list().first().id);
    }

    // Escape does not close the add form while it waits for the service; the answer still closes
    // it with its toast.
    void addFormWaitsForItsAnswer()
    {
        test::DevServer server;
        m_env->session->apiUrl = server.base() + "/svc1/api/";
        const auto info = QCoro::waitFor(
            m_env->playlists->post(server.base() + "/svc1/api/playlist_info", json::Json {{"app_device_id", "WINDOWS-FORM"}}));
        QVERIFY(info);
        m_env->session->macAddress = json::toQString(info->at("mac_address"));
        server.fault("/svc1/api//update_playlist", "slow", "", 1500);

        test::QmlWindow qml(m_stores.get(), "AddForm.qml");
        QVERIFY(qml.show(true));
        QQuickWindow* window = qml.window;
        QObject* popup = window->findChild<QObject*>("addForm");
        auto* form = window->findChild<AddPlaylistController*>("addController");
        QVERIFY(popup && form);
        QTRY_VERIFY(popup->property("opened").toBool());
        QSignalSpy toasts(m_env->util.get(), &UtilRepository::toastRequested);
        form->setFields("Slow", server.base() + "/m3u/playlist.m3u", "", "");
        form->save();
        QVERIFY(form->saving());
        QTest::keyClick(window, Qt::Key_Escape);
        // The key is handled before keyClick returns, and a close would begin at once: "opened"
        // goes false as soon as the exit transition starts, "visible" when it ends.
        QVERIFY(popup->property("opened").toBool());
        QVERIFY(popup->property("visible").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!popup->property("visible").toBool(), 5000);
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts[0][0].toString(), QString("Success to add playlist"));
        // The first playlist added is connected at once; that work ends before the test's stores
        // and server go (an open of its store finishing later would find them gone).
        QTRY_COMPARE(m_stores->playlist()->state().status, PlayListProcessStatus::SELECTED);
    }

    // Every common control builds without a warning, and the ones with a state react as they should.
    void controlsBuild()
    {
        // The poster address answers nothing: the placeholder shows, and Qt says why.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Connection refused"));
        test::QmlWindow qml(m_stores.get(), "Controls.qml");
        QVERIFY(qml.show());
        QQuickWindow* window = qml.window;
        // The search field starts with the screen's text and sends every change.
        auto* search = findByName(window, "search");
        auto* field = search->property("field").value<QQuickItem*>();
        QCOMPARE(field->property("text").toString(), QString("news"));
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        field->forceActiveFocus();
        QTest::keyClick(window, Qt::Key_End);
        QTest::keyClick(window, Qt::Key_S);
        QTRY_COMPARE(search->property("sent").toString(), QString("newss"));
        // Words follow the language; a word the language lacks is the key's English word.
        QCOMPARE(findByName(window, "word")->property("text").toString(), QString("Live TV"));
        m_env->util->language()->select("fr", LanguageStrings::Words {{"live_tv", "TV en direct"}});
        QCOMPARE(findByName(window, "word")->property("text").toString(), QString("TV en direct"));
        QCOMPARE(findByName(window, "okWord")->property("text").toString(), QString("OK"));
        QCOMPARE(m_env->util->getText(text::season), QString("Season"));
        QVERIFY(!findByName(window, "clock")->property("text").toString().isEmpty());
        // The refused poster's warning comes when its request has failed: waited for, on a busy machine too.
        QTRY_VERIFY(findByName(window, "poster")->property("failed").toBool());
    }

    // The QML of the screens, in a window: built without warnings; the dialog closes three ways;
    // Escape closes a screen.
    void screensInAWindow()
    {
        m_env->session->macAddress = "00:1A:79:00:00:01";
        m_env->session->deviceKey = "123456";
        m_stores->playlist()->updatePlayList({PlayListModel {"1", "http://a", "First", "", "", "general"}});
        QTRY_COMPARE(m_stores->playlist()->state().list().size(), 1);
        test::QmlWindow qml(m_stores.get(), "Screens.qml");
        QVERIFY(qml.show());
        QQuickWindow* window = qml.window;
        auto* stack = findByName(window, "stack");
        QVERIFY(findByName(window, "homeTiles"));
        QCOMPARE(findByName(window, "expiryLine")->property("text").toString(), QString("Current Playlist Expired On: Unlimited"));

        // The fifth tile opens the playlist screen; Escape closes it again.
        auto* tiles = findByName(window, "homeTiles");
        QList<QQuickItem*> tileItems;
        for (QQuickItem* child : tiles->childItems())
            if (child->inherits("QQuickAbstractButton"))
                tileItems << child;
        QCOMPARE(tileItems.size(), 7);
        QSignalSpy clicked(tileItems.at(4), SIGNAL(clicked()));
        click(window, tileItems.at(4));
        QCOMPARE(clicked.size(), 1);
        QTRY_COMPARE(stack->property("depth").toInt(), 2);
        QTRY_VERIFY(findByName(window, "playlistScreen"));
        QVERIFY(findByName(window, "playlistGrid"));
        // No service has named a portal: the deployment's is shown.
        auto* portal = findByName(window, "portalLink")->property("contentItem").value<QQuickItem*>();
        QCOMPARE(portal->property("text").toString(), test::kTestPortal);
        QTRY_VERIFY(!stack->property("busy").toBool());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_COMPARE(stack->property("depth").toInt(), 1);
        QTRY_VERIFY(!stack->property("busy").toBool()); // the transition has ended

        // The Live TV tile opens the live TV screen, which Escape closes too.
        click(window, tileItems.at(0));
        QTRY_COMPARE(stack->property("depth").toInt(), 2);
        QTRY_VERIFY(findByName(window, "channelsScreen"));
        QTRY_VERIFY(!stack->property("busy").toBool());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_COMPARE(stack->property("depth").toInt(), 1);
        QTRY_VERIFY(!stack->property("busy").toBool());

        QObject* dialog = window->findChild<QObject*>("dialog");
        auto isOpen = [&] { return dialog->property("opened").toBool(); };
        QMetaObject::invokeMethod(dialog, "open");
        QTRY_VERIFY(isOpen());
        click(window, findByName(window, "dialogClose"));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QMetaObject::invokeMethod(dialog, "open");
        QTRY_VERIFY(isOpen());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QMetaObject::invokeMethod(dialog, "open");
        QTRY_VERIFY(isOpen());
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(stack->property("depth").toInt(), 1); // the screen under it is as it was
    }
};

QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
