// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The live TV screen: its controller over real stores loaded from the devserver's catalogue, with
// a real engine, and the screen built offscreen.

#include "support/devserver.h"
#include "support/load_catalogue.h"
#include "support/media.h"
#include "support/qml_plugins.h"
#include "support/qml_window.h"
#include "support/state_log.h"
#include "support/test_env.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/repositories/store_keys.h"
#include "player/mpv_engine.h"
#include "ui/channels/channels_controller.h"
#include "ui/controls/app_fonts.h"

#include <QAbstractItemModelTester>
#include <QRegularExpression>
#include <QSignalSpy>
#include <algorithm>

using namespace qiro;

class TestChannels : public QObject {
    Q_OBJECT

    test::Media m_media;
    std::unique_ptr<test::DevServer> m_server;
    std::unique_ptr<test::TestEnv> m_env;
    std::unique_ptr<AppStores> m_stores;

    ContentBloc* content() { return m_stores->content(); }

    // The store loaded with the devserver's catalogue (or the canned answers set before).
    void load() { QVERIFY(test::loadCatalogue(*m_env, *m_server, content())); }
    QStringList titles(ChannelsController& c)
    {
        QStringList out;
        for (const auto& ch : c.channels()->records())
            out << ch->title;
        return out;
    }
    QStringList watchedChannels() const
    {
        // In no particular order.
        QStringList ids = m_env->storage->getWatchedContents(ContentsType::channel);
        ids.removeAll(QString());
        ids.sort();
        return ids;
    }
    QString playUrl(const std::shared_ptr<ChannelModel>& ch) const { return m_server->base() + "/live/demo/demo/" + ch->id + ".ts"; }

private slots:
    void initTestCase()
    {
        qputenv("QIRO_MPV_OPTIONS", "ao=null,hwdec=no");
        QCOMPARE(AppFonts::loadBundledFonts(), QString());
        QVERIFY2(m_media.make(), "ffmpeg could not make the test clips");
    }
    void init()
    {
        m_server = std::make_unique<test::DevServer>(QStringList {"--media-dir", m_media.folder()});
        QVERIFY(m_server->isRunning());
        m_env = std::make_unique<test::TestEnv>();
        QVERIFY(QCoro::waitFor(m_env->storage->initDataStroage("1")));
        m_stores = std::make_unique<AppStores>(m_env->services());
    }
    void cleanup()
    {
        m_stores.reset();
        m_env.reset();
        m_server.reset();
    }

    void opensOnTheThirdCategoryAndPlaysItsFirstChannel()
    {
        load();
        MpvEngine engine;
        ChannelsController c(m_stores.get(), nullptr);
        QAbstractItemModelTester categories(c.categories(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester channels(c.channels(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        c.setEngine(&engine);
        c.playerBuilt(nullptr);
        QCOMPARE(c.selectedCategory()->title, QString("News"));
        QCOMPARE(c.categoryPosition(), -1); // no row highlighted
        QCOMPARE(c.channelPosition(), -1);
        QVERIFY(c.hasChannel());
        QCOMPARE(c.selectedChannel(), c.channels()->records().first());
        QCOMPARE(engine.queue(), QStringList({playUrl(c.selectedChannel())}));
        QVERIFY(engine.playing());
        QCOMPARE(engine.currentSubtitleTrack(), Track::off());
        // Counts per category; the guide under the player: from the programme on air, at most four.
        QCOMPARE(c.categories()->index(2).data(CategoryRowsModel::CountRole).toInt(), c.channels()->count());
        QTRY_VERIFY(c.programmes()->count() > 0);
        QAbstractItemModelTester programmes(c.programmes(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(c.programmes()->count() <= ChannelsController::kMaxProgrammes);
        QCOMPARE(c.selectedChannel()->programs->size(), c.programmes()->count());
    }

    void hidingTheOnlyServerCategoryFallsBackToTheFirst()
    {
        m_server->answer("/player_api.php", "get_live_categories", R"([{"category_id":"1","category_name":"Only"}])");
        m_env->storage->saveStringData(keys::lockedChannels, ",1");
        load();
        ChannelsController c(m_stores.get(), nullptr);
        QCOMPARE(c.categories()->count(), 2);
        QCOMPARE(c.selectedCategory()->id, QString("recent"));
        QVERIFY(!c.hasChannel()); // nothing watched yet: nothing plays
    }

    void selectingPlayingAndTheFullPlayer()
    {
        load();
        MpvEngine engine;
        ChannelsController c(m_stores.get(), nullptr);
        c.setEngine(&engine);
        QSignalSpy opened(&engine, &MpvEngine::queueChanged);
        c.selectChannel(2);
        QCOMPARE(c.channelPosition(), 2);
        QCOMPARE(c.selectedChannel(), c.channels()->records()[2]);
        QCOMPARE(engine.queue(), QStringList({playUrl(c.selectedChannel())}));
        QVERIFY(!c.fullPlayer());
        c.selectChannel(2); // the highlighted row again: the full player
        QVERIFY(c.fullPlayer());
        QVERIFY(!c.close()); // the screen's Escape does nothing in the full player
        c.leaveFullPlayer();
        QVERIFY(!c.fullPlayer());
        c.enterFullPlayer(); // a click on the small player
        QVERIFY(c.fullPlayer());
        c.leaveFullPlayer();

        // A, B, A: three streams on one engine.
        c.selectChannel(3);
        c.selectChannel(2);
        QCOMPARE(opened.size(), 3);

        // Paused with Space, the next build of the screen (here a mark in the store) opens the
        // channel again and plays it.
        QTRY_VERIFY(c.programmes()->count() > 0); // the guide has come (its arrival builds too)
        engine.toggle();
        QTRY_VERIFY_WITH_TIMEOUT(!engine.playing(), 15000);
        content()->liked(ContentsType::channel, c.selectedChannel()->id, true); // the store publishes: the screen rebuilds
        QTRY_VERIFY(engine.playing());
        QCOMPARE(opened.size(), 4);
        QCOMPARE(engine.currentSubtitleTrack(), Track::off());
        QTRY_VERIFY(c.channelLiked());

        // Closing resets the store's selection and search.
        c.search("zzz");
        QTRY_COMPARE(c.searchText(), QString("zzz"));
        QVERIFY(c.close());
        QVERIFY(!c.close()); // a second request does nothing
        QTRY_COMPARE(content()->state().searchTitle, QString());
        QCOMPARE(content()->state().selectedChannelIndex, -1);
        QCOMPARE(content()->state().selectedChannelCategoryIndex, -1);
    }

    void skippingStopsAtBothEnds()
    {
        load();
        MpvEngine engine;
        ChannelsController c(m_stores.get(), nullptr);
        c.setEngine(&engine);
        c.skip(false); // nothing selected yet, the first playing: nothing before it
        QCOMPARE(c.channelPosition(), -1);
        c.skip(true); // from -1, next is the first
        QCOMPARE(c.channelPosition(), 0);
        c.skip(false);
        QCOMPARE(c.channelPosition(), 0);
        const int last = c.channels()->count() - 1;
        c.selectChannel(last);
        const auto lastChannel = c.selectedChannel();
        c.skip(true);
        QCOMPARE(c.channelPosition(), last);
        QCOMPARE(c.selectedChannel(), lastChannel);
        c.skip(false);
        QCOMPARE(c.channelPosition(), last - 1);
        QTRY_VERIFY(m_env->storage->getWatchedContents(ContentsType::channel).contains(c.selectedChannel()->id));
        c.skip(true); // from the last but one, next reaches the last
        QCOMPARE(c.channelPosition(), last);
        QCOMPARE(c.selectedChannel(), lastChannel);
    }

    // Each channel picked to play is recorded once; the first by the bar that shows it. The
    // placeholder shown while the catalogue loads never is, and a skip that goes nowhere records
    // nothing.
    void watchedChannelsAreTheOnesPicked()
    {
        // The screen opens while the catalogue loads.
        m_env->session->xtreamApiUrl = m_server->xtreamApi();
        m_env->session->xtreamHost = m_server->base();
        m_env->session->xtreamUsername = "demo";
        m_env->session->xtreamPassword = "demo";
        content()->loadContents();
        QCOMPARE(content()->state().status, ContentProcessStatus::LOADING);
        MpvEngine engine;
        ChannelsController c(m_stores.get(), nullptr);
        c.setEngine(&engine);
        PlayerBarController bar(m_stores.get(), nullptr);
        c.playerBuilt(&bar); // a bar made before there is a channel
        QVERIFY(!c.hasChannel());
        QTRY_VERIFY_WITH_TIMEOUT(c.hasChannel(), 10000);
        const QString first = c.selectedChannel()->id;
        QTRY_COMPARE(watchedChannels(), QStringList({first}));
        QCOMPARE(bar.channelTitle(), c.selectedChannel()->title);

        c.selectChannel(3);
        const QString picked = c.selectedChannel()->id;
        QTRY_COMPARE(watchedChannels(), QStringList({std::min(first, picked), std::max(first, picked)}));

        // The last channel of the category, then a search that leaves fewer channels than its place.
        const int last = c.channels()->count() - 1;
        c.selectChannel(last);
        const QString lastId = c.selectedChannel()->id;
        QTRY_VERIFY(watchedChannels().contains(lastId));
        c.search(c.channels()->records().first()->title);
        QTRY_VERIFY(c.channels()->count() < last);
        m_env->storage->saveStringData(keys::watchedChannels, QString());
        c.skip(true);
        QCOMPARE(c.selectedChannel()->id, lastId);
        c.selectChannel(0);
        const QString zero = c.selectedChannel()->id;
        QTRY_COMPARE(watchedChannels(), QStringList({zero}));
    }

    void recentlyViewedFollowsTheListOrder()
    {
        load();
        const ChannelList all = content()->state().channels;
        m_env->storage->saveStringData(keys::watchedChannels, all[5]->id + "," + all[1]->id + ",");
        ChannelsController c(m_stores.get(), nullptr);
        c.selectCategory(0);
        QCOMPARE(c.selectedCategory()->id, QString("recent"));
        QCOMPARE(titles(c), QStringList({all[1]->title, all[5]->title}));
        QCOMPARE(c.categories()->index(0).data(CategoryRowsModel::CountRole).toInt(), 2);
    }

    void searchingInsideTheSelectedCategory()
    {
        load();
        ChannelsController c(m_stores.get(), nullptr);
        const QStringList news = titles(c);
        QVERIFY(news.size() > 2);
        const QString word = news[1].section(' ', 0, 0); // e.g. "Travel"
        c.search(word.toLower());
        QTRY_COMPARE(c.searchText(), word.toLower());
        QStringList expected;
        for (const QString& t : news)
            if (t.contains(word, Qt::CaseInsensitive))
                expected << t;
        QCOMPARE(titles(c), expected);
        c.selectCategory(3);
        for (const auto& ch : c.channels()->records())
            QVERIFY(ch->categoryId == c.selectedCategory()->id && ch->title.contains(word, Qt::CaseInsensitive));
    }

    // A guide that answers after the user moved on is not shown under the new channel.
    void aLateGuideIsDropped()
    {
        load();
        MpvEngine engine;
        m_server->fault("/player_api.php", "slow", "get_simple_data_table", 1200, 1);
        ChannelsController c(m_stores.get(), nullptr); // asks the first channel's guide (slow)
        c.setEngine(&engine);
        c.selectChannel(3);
        const auto b = c.selectedChannel();
        QTRY_VERIFY(c.programmes()->count() > 0);
        const QList<ProgramRow> shown = c.programmes()->rows();
        // A request as slow, sent after the first, is answered after it: by then the first answer
        // has come and gone.
        m_server->fault("/player_api.php", "slow", "get_simple_data_table", 1200, 1);
        QCoro::waitFor(m_env->content->getPrograms(b->id));
        QCoreApplication::processEvents();
        QVERIFY(c.programmes()->rows() == shown);
        QCOMPARE(c.selectedChannel(), b);
        // The rows are the new channel's programmes, in its guide's order. (Compared as a run of its
        // titles, not from its current programme: at the hour's first second none is on air.)
        const GuideResult own = QCoro::waitFor(m_env->content->getPrograms(b->id));
        QVERIFY(own.programs && !shown.isEmpty());
        QStringList ownTitles, shownTitles;
        for (const auto& p : *own.programs)
            ownTitles << QString::fromUtf8(QByteArray::fromBase64(p->title.toLatin1()));
        for (const ProgramRow& row : shown)
            shownTitles << row.title;
        const qsizetype at = ownTitles.indexOf(shownTitles.first());
        QVERIFY2(at >= 0, qPrintable(shownTitles.first()));
        QCOMPARE(ownTitles.mid(at, shownTitles.size()), shownTitles);
    }

    // The screen builds without a QML warning, plays in its small player and fills the window.
    void screenInAWindow()
    {
        // Logos the devserver does not have are Qt's own warnings; anything else of the screen fails.
        QTest::failOnWarning(QRegularExpression("qrc:/qt/qml/Qiro/(Channels|Shared)/(?!.*Error transferring)"));
        load();
        test::QmlWindow qml(m_stores.get(), "Channels.qml");
        QVERIFY(qml.show(true));
        QTRY_VERIFY(qml.item("channelsScreen"));
        QTRY_VERIFY(qml.item("channelPlayer") && qml.item("channelPlayer")->isVisible()); // made a frame later
        auto* player = qml.item("channelPlayer");
        QVERIFY(player->width() < qml.window->width() / 2);

        // By keyboard: Left and Right move between the lists, Up and Down from the focused row.
        auto focused = [&]() -> QQuickItem* { return qml.window->activeFocusItem(); };
        // Opened, the keys are on the playing channel's row.
        QTRY_VERIFY(focused() && focused()->objectName() == "channelRow");
        QList<QQuickItem*> categoryRows;
        QTRY_VERIFY(!qml.item("stack")->property("busy").toBool());
        QTRY_VERIFY((categoryRows = qml.items("categoryRow")).size() >= 3);
        std::sort(categoryRows.begin(), categoryRows.end(),
                  [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
        test::clickItem(qml.window, categoryRows[2]); // News, with the focus
        QTRY_COMPARE(focused(), categoryRows[2]);
        QTest::keyClick(qml.window, Qt::Key_Return);
        QTest::keyClick(qml.window, Qt::Key_Down);
        QTRY_VERIFY(focused() && focused()->objectName() == "categoryRow"
                    && focused()->property("text") != categoryRows[2]->property("text"));
        QTest::keyClick(qml.window, Qt::Key_Up);
        QTRY_COMPARE(focused(), categoryRows[2]);
        QTest::keyClick(qml.window, Qt::Key_Right);
        QTRY_VERIFY(focused() && focused()->objectName() == "channelRow");
        QCOMPARE(focused()->property("number").toInt(), 1);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(qml.window, Qt::Key_Down);
        QTRY_COMPARE(focused()->property("number").toInt(), 5);
        QTest::keyClick(qml.window, Qt::Key_Tab);
        QTRY_COMPARE(focused()->property("number").toInt(), 6);
        QTest::keyClick(qml.window, Qt::Key_Down); // from the row Tab reached
        QTRY_COMPARE(focused()->property("number").toInt(), 7);
        QTest::keyClick(qml.window, Qt::Key_Left);
        QTRY_VERIFY(focused() && focused()->objectName() == "categoryRow");
        QCOMPARE(focused()->property("text"), categoryRows[2]->property("text"));
        QTRY_VERIFY(qml.item("smallPlayerBar"));
        QVERIFY(!qml.item("fullPlayerBar"));
        QTRY_VERIFY(!qml.item("stack")->property("busy").toBool());
        const QPointF centre = player->mapToScene(QPointF(player->width() / 2, player->height() / 2));
        QTest::mouseClick(qml.window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        QTRY_VERIFY(qml.item("fullPlayerBar"));
        QTRY_COMPARE(player->width(), qreal(qml.window->width()));
        // Full screen from the bar's button, then Escape (the bar's back): the split layout again,
        // in the normal window, the picture in its small place.
        QVERIFY(test::clickBarButton(qml, "fullScreen"));
        QTRY_COMPARE(qml.window->visibility(), QWindow::FullScreen);
        QTRY_VERIFY(qml.item("channelPicture")->property("fullScreen").toBool());
        QTest::keyClick(qml.window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(qml.item("smallPlayerBar"), 15000); // a sanitizer build on a busy machine is slow here
        QTRY_VERIFY(qml.window->visibility() != QWindow::FullScreen);
        QVERIFY(!qml.item("channelPicture")->property("fullScreen").toBool());
        QTRY_VERIFY(qml.window->activeFocusItem()
                    && qml.window->activeFocusItem()->objectName() == "channelRow"); // the keys on the channel
        QTRY_VERIFY(player->width() < qml.window->width() / 2);
        QTest::keyClick(qml.window, Qt::Key_Escape); // the screen closes
        QTRY_VERIFY(!qml.item("channelsScreen"));
    }
};

QTEST_MAIN(TestChannels)
#include "tst_channels.moc"
