// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The catch-up screens: their controllers over real stores loaded from the devserver (canned
// categories and channels, the devserver's own guides or canned ones), and the three screens built
// offscreen and driven by the mouse and keys, down to a past programme played by real libmpv.

#include "support/devserver.h"
#include "support/load_catalogue.h"
#include "support/media.h"
#include "support/qml_plugins.h"
#include "support/qml_window.h"
#include "support/test_env.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/repositories/store_keys.h"
#include "core/repositories/util_repository.h"
#include "core/util/clock.h"
#include "player/mpv_engine.h"
#include "ui/controls/app_fonts.h"
#include "ui/reply/reply_categories_controller.h"
#include "ui/reply/reply_channels_controller.h"
#include "ui/reply/reply_guide.h"
#include "ui/reply/reply_programs_controller.h"

#include <QRegularExpression>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTimeZone>

using namespace qiro;

namespace {

// Category 9 has channels but is hidden; category 3 has none.
const QByteArray kLiveCategories = R"([
 {"category_id":"1","category_name":"General"},
 {"category_id":"9","category_name":"Late"},
 {"category_id":"3","category_name":"Empty"},
 {"category_id":"2","category_name":"Local"}])";
const QByteArray kChannels = R"([
 {"stream_id":1,"name":"NEWS 24","category_id":"1","tv_archive":1,"tv_archive_duration":3},
 {"stream_id":2,"name":"Sports One","category_id":"2"},
 {"stream_id":3,"name":"Night News","category_id":"9"},
 {"stream_id":4,"name":"Weather","category_id":"2"},
 {"stream_id":5,"name":"Evening News","category_id":"2"}])";

QStringList titlesOf(const QAbstractItemModel* model)
{
    const int role = model->roleNames().key("title");
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, 0).data(role).toString();
    return out;
}

// A programme from local date-times; its title is the base64 of `title`.
std::shared_ptr<ProgramModel> programme(const QString& title, const QDateTime& start, const QDateTime& stop)
{
    auto p = std::make_shared<ProgramModel>();
    p->id = title;
    p->title = QString::fromLatin1(title.toUtf8().toBase64());
    p->hasTitle = true;
    p->startTimestamp = QString::number(start.toSecsSinceEpoch());
    p->stopTimestamp = QString::number(stop.toSecsSinceEpoch());
    return p;
}

QString english(const QDate& d) { return QLocale(QLocale::English).toString(d, "dd MMM, yyyy"); }

} // namespace

class TestReply : public QObject {
    Q_OBJECT

    test::Media m_media;
    std::unique_ptr<test::DevServer> m_server;
    std::unique_ptr<test::TestEnv> m_env;
    std::unique_ptr<AppStores> m_stores;

    ContentBloc* content() { return m_stores->content(); }
    void load() { QVERIFY(test::loadCatalogue(*m_env, *m_server, content())); }

    // The programmes screen of the first category's channel (NEWS 24, with an archive of three
    // days), opened through the two screens before it.
    void openProgrammes(test::QmlWindow& qml, ReplyProgramsController*& controller)
    {
        QTRY_VERIFY_WITH_TIMEOUT(qml.item("replyScreen"), 5000);
        QTRY_VERIFY(!qml.item("stack")->property("busy").toBool());
        auto* grid = qml.item("categoryGrid");
        QTRY_COMPARE_WITH_TIMEOUT(grid->property("count").toInt(), 2, 5000);
        QTest::mouseClick(qml.window, Qt::LeftButton, Qt::NoModifier, grid->mapToScene(QPointF(grid->width() * 0.25, 25)).toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(qml.item("replyChannelScreen"), 5000);
        QTRY_VERIFY(!qml.item("stack")->property("busy").toBool());
        QTRY_COMPARE_WITH_TIMEOUT(qml.items("currentProgram").size(), 1, 5000);
        QTest::mouseClick(qml.window, Qt::LeftButton, Qt::NoModifier, qml.item("channelList")->mapToScene(QPointF(300, 40)).toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(qml.item("replyProgramScreen"), 5000);
        QTRY_VERIFY(!qml.item("stack")->property("busy").toBool());
        controller = qml.item("replyProgramScreen")->findChild<ReplyProgramsController*>();
    }

private slots:
    void initTestCase()
    {
        qputenv("QIRO_MPV_OPTIONS", "ao=null,hwdec=no");
        QCOMPARE(AppFonts::loadBundledFonts(), QString());
        // Every live channel of the devserver, and so every programme of its archive, plays this.
        QVERIFY(m_media.make());
    }
    void init()
    {
        m_server = std::make_unique<test::DevServer>(QStringList {"--media-dir", m_media.folder()});
        QVERIFY(m_server->isRunning());
        m_server->answer("/player_api.php", "get_live_categories", kLiveCategories);
        m_server->answer("/player_api.php", "get_live_streams", kChannels);
        m_env = std::make_unique<test::TestEnv>();
        QVERIFY(QCoro::waitFor(m_env->storage->initDataStroage("1")));
        m_env->storage->saveStringData(keys::lockedChannels, "9");
        m_stores = std::make_unique<AppStores>(m_env->services());
    }
    void cleanup()
    {
        clock::setSource({});
        m_stores.reset();
        m_env.reset();
        m_server.reset();
    }

    // Only categories that are not hidden and have channels: the hidden one, the empty one and the
    // special ones the loader adds (all, recent, favourites) are left out. While the catalogue
    // loads there are none (the spinner), and they come back when it has loaded.
    void categories()
    {
        load();
        QVERIFY(content()->state().channelCategories.size() > 4); // the special ones are there
        ReplyCategoriesController c(m_stores.get());
        QAbstractItemModelTester tester(c.categories(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(!c.loading());
        QCOMPARE(titlesOf(c.categories()), (QStringList {"General", "Local"}));
        QCOMPARE(c.categories()->index(1).data(CategoryRowsModel::CountRole).toInt(), 3);

        bool sawLoading = false, listedWhileLoading = false;
        connect(&c, &ReplyCategoriesController::changed, this, [&] {
            sawLoading |= c.loading();
            listedWhileLoading |= c.loading() && c.categories()->count() > 0;
        });
        content()->loadContents();
        QTRY_VERIFY(sawLoading);
        QVERIFY(!listedWhileLoading);
        QTRY_VERIFY(!c.loading());
        QCOMPARE(titlesOf(c.categories()), (QStringList {"General", "Local"}));

        ReplyChannelsController channels(m_stores.get());
        channels.setCategoryId("2");
        QStringList names;
        for (int row = 0; row < channels.channels()->count(); ++row)
            names << channels.channels()->at(row)->title;
        QCOMPARE(names, (QStringList {"Sports One", "Weather", "Evening News"}));
    }

    // A tile's guide: the programme on air with its times and progress; a failed or empty guide
    // shows none, and pressing the tile then (or before any guide has come) shows the toast and
    // opens nothing.
    void tileGuide_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QByteArray>("canned");
        QTest::addColumn<bool>("opens");
        QTest::newRow("the devserver's guide") << "" << QByteArray() << true;
        QTest::newRow("server error") << "http500" << QByteArray() << false;
        QTest::newRow("no listings") << "" << QByteArray(R"({"epg_listings":[]})") << false;
        QTest::newRow("not a guide") << "" << QByteArray(R"([1,2])") << false;
    }
    void tileGuide()
    {
        QFETCH(QString, fault);
        QFETCH(QByteArray, canned);
        QFETCH(bool, opens);
        load();
        if (!fault.isEmpty())
            m_server->fault("/player_api.php", fault, "get_simple_data_table");
        if (!canned.isEmpty())
            m_server->answer("/player_api.php", "get_simple_data_table", canned);
        QSignalSpy toasts(m_env->util.get(), &UtilRepository::toastRequested);
        ReplyGuide guide(m_stores.get());
        guide.setChannelId("4");
        guide.load();
        QTRY_VERIFY(guide.loaded());
        QCOMPARE(guide.open(), opens);
        QCOMPARE(guide.hasCurrent(), opens);
        if (opens) {
            QVERIFY(toasts.isEmpty());
            QCOMPARE(guide.programs().size(), 24);
            QVERIFY(!guide.currentTitle().isEmpty());
            QVERIFY(guide.currentTimes().contains(" - "));
            QVERIFY(guide.progress() >= 0 && guide.progress() <= 1);
        } else {
            QCOMPARE(toasts.size(), 1);
            QCOMPARE(toasts[0][0].toString(), QString("Failed to load programs"));
        }
    }

    void pressedBeforeTheGuideCame()
    {
        load();
        m_server->fault("/player_api.php", "slow", "get_simple_data_table", 600);
        QSignalSpy toasts(m_env->util.get(), &UtilRepository::toastRequested);
        ReplyGuide guide(m_stores.get());
        guide.setChannelId("4");
        guide.load();
        QVERIFY(!guide.open());
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts[0][0].toString(), QString("Failed to load programs"));
        QTRY_VERIFY_WITH_TIMEOUT(guide.loaded(), 5000);
        QVERIFY(guide.open());
        // A tile that goes away while its guide is on the way: the answer lands nowhere. A tile
        // that asked just after it and stays shows when that answer has come.
        auto* gone = new ReplyGuide(m_stores.get());
        gone->setChannelId("5");
        gone->load();
        ReplyGuide witness(m_stores.get());
        witness.setChannelId("5");
        witness.load();
        delete gone;
        QTRY_VERIFY_WITH_TIMEOUT(witness.loaded(), 5000);
        QVERIFY(witness.open());
        QCOMPARE(toasts.size(), 1);
    }

    // The progress of the programme on air, kept within the bar.
    void progress_data()
    {
        QTest::addColumn<qint64>("nowMs");
        QTest::addColumn<double>("share");
        QTest::newRow("start") << qint64(1000'000) << 0.0;
        QTest::newRow("a quarter") << qint64(1000'000 + 900'000) << 0.25;
        QTest::newRow("after the end") << qint64(1000'000 + 7200'000) << 1.0;
        QTest::newRow("before the start") << qint64(0) << 0.0;
    }
    void progress()
    {
        QFETCH(qint64, nowMs);
        QFETCH(double, share);
        ProgramModel p;
        p.startTimestamp = "1000";
        p.stopTimestamp = "4600";
        QCOMPARE(ReplyGuide::progressAt(p, nowMs), share);
        p.stopTimestamp = "1000"; // an empty span draws an empty bar
        QCOMPARE(ReplyGuide::progressAt(p, nowMs), 0.0);
    }

    // Days are local dates in the order they first occur; a programme belongs to the day it starts
    // on (23:30 to 00:30 included); a day's programmes keep guide order even when listed apart;
    // another day clears the marked programme and brings the list back to its top.
    void days()
    {
        const QDate d1(2026, 3, 9), d2 = d1.addDays(1), d3 = d1.addDays(2);
        auto at = [](const QDate& d, int h, int m) { return QDateTime(d, QTime(h, m)); };
        const ProgramList guide {
            programme("Morning", at(d2, 8, 0), at(d2, 9, 0)),   programme("Late film", at(d1, 23, 30), at(d2, 0, 30)),
            programme("Noon", at(d2, 12, 0), at(d2, 13, 0)),    programme("Next day", at(d3, 6, 0), at(d3, 7, 0)),
            programme("Evening", at(d1, 20, 0), at(d1, 21, 0)),
        };
        ReplyProgramsController c(m_stores.get());
        QAbstractItemModelTester tester(c.programmes(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy chosen(&c, &ReplyProgramsController::dayChosen);
        c.setPrograms(guide);
        QAbstractItemModelTester days(c.dayTabs(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(c.days(), (QStringList {english(d2), english(d1), english(d3)}));
        QCOMPARE(c.dayTabs()->stringList(), c.days());
        QCOMPARE(c.days().at(0), QString("10 Mar, 2026"));
        QCOMPARE(c.selectedDay(), 0);
        QCOMPARE(c.selectedProgram(), -1);
        QCOMPARE(titlesOf(c.programmes()), (QStringList {"Morning", "Noon"}));
        c.selectProgram(1);
        QCOMPARE(c.selectedProgram(), 1);
        c.selectDay(1);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(c.selectedProgram(), -1);
        QCOMPARE(titlesOf(c.programmes()), (QStringList {"Late film", "Evening"}));
        QCOMPARE(ReplyProgramsController::dayLabel(*guide[1]), english(d1));
        c.selectDay(7); // no such day
        QCOMPARE(c.selectedDay(), 1);
    }

    // The three screens in a window: built without a QML warning; a category opens its channels,
    // whose tiles show the programme on air once their guide has come; a channel opens its days;
    // a click marks a programme; Escape goes back one screen at a time.
    void screensInAWindow()
    {
        QTest::failOnWarning(QRegularExpression("qrc:/qt/qml/Qiro/(Reply|Controls)/(?!.*Error transferring)"));
        load();
        test::QmlWindow qml(m_stores.get(), "Reply.qml");
        QVERIFY(qml.show(true));
        QTRY_VERIFY(qml.item("replyScreen"));
        QTRY_VERIFY(!qml.item("stack")->property("busy").toBool());
        auto* grid = qml.item("categoryGrid");
        QTRY_COMPARE(grid->property("count").toInt(), 2);
        // The second category (Local) sits in the right column.
        QTest::mouseClick(qml.window, Qt::LeftButton, Qt::NoModifier, grid->mapToScene(QPointF(grid->width() * 0.75, 25)).toPoint());
        QTRY_VERIFY(qml.item("replyChannelScreen"));
        QTRY_VERIFY(!qml.item("stack")->property("busy").toBool());
        auto* list = qml.item("channelList");
        QTRY_COMPARE(list->property("count").toInt(), 3);
        QTRY_COMPARE(qml.items("currentProgram").size(), 3);
        for (QQuickItem* current : qml.items("currentProgram"))
            QTRY_VERIFY(current->isVisible());
        for (QQuickItem* spinner : qml.items("guideLoading"))
            QVERIFY(!spinner->isVisible());
        QTest::mouseClick(qml.window, Qt::LeftButton, Qt::NoModifier, list->mapToScene(QPointF(300, 40)).toPoint());
        QTRY_VERIFY(qml.item("replyProgramScreen"));
        QTRY_VERIFY(!qml.item("stack")->property("busy").toBool());
        auto* controller = qml.item("replyProgramScreen")->findChild<ReplyProgramsController*>();
        QVERIFY(controller);
        QVERIFY(!controller->days().isEmpty());
        QCOMPARE(qml.item("dayTabs")->property("count").toInt(), controller->days().size());
        // The guide spans the 24 hours around now, so one of its two days holds at least twelve
        // programmes; the first holds only one when the guide begins in the last hour of a day.
        auto* programs = qml.item("programList");
        QTRY_VERIFY(programs->property("count").toInt() > 0);
        if (programs->property("count").toInt() < 2)
            controller->selectDay(1);
        QTRY_VERIFY(programs->property("count").toInt() > 1);
        QTest::mouseClick(qml.window, Qt::LeftButton, Qt::NoModifier, programs->mapToScene(QPointF(300, 80 + 35)).toPoint());
        QTRY_COMPARE(controller->selectedProgram(), 1);
        QTest::keyClick(qml.window, Qt::Key_Escape);
        QTRY_VERIFY(!qml.item("replyProgramScreen"));
        QTRY_VERIFY(!qml.item("stack")->property("busy").toBool());
        QTest::keyClick(qml.window, Qt::Key_Escape);
        QTRY_VERIFY(!qml.item("replyChannelScreen"));
        QTRY_VERIFY(!qml.item("stack")->property("busy").toBool());
        QVERIFY(qml.item("replyScreen"));
        QTest::keyClick(qml.window, Qt::Key_Escape);
        QTRY_VERIFY(!qml.item("replyScreen"));
    }

    // Of one day's programmes only those the channel's archive keeps can be played, the others stay
    // as they are: one that starts now, a later one, and on a channel without archive all of them;
    // one older than the archive's days, on an earlier day, neither. Playing a row gives the
    // server's two addresses of it, with its start and its length in minutes.
    void playAction_data()
    {
        QTest::addColumn<QString>("channelId");
        QTest::addColumn<QList<bool>>("playable");
        QTest::newRow("a channel with an archive") << "1" << QList<bool> {true, false, false};
        QTest::newRow("a channel without") << "4" << QList<bool> {false, false, false};
    }
    void playAction()
    {
        QFETCH(QString, channelId);
        QFETCH(QList<bool>, playable);
        load();
        const QDate today(2026, 3, 10);
        auto at = [](const QDate& d, int h) { return QDateTime(d, QTime(h, 0)); };
        clock::setSource([&] { return at(today, 12); });
        const ProgramList guide {programme("Old", at(today.addDays(-4), 8), at(today.addDays(-4), 9)),
                                 programme("Morning", at(today, 8), at(today, 9)), programme("Noon", at(today, 12), at(today, 13)),
                                 programme("Evening", at(today, 20), at(today, 21))};
        ReplyProgramsController c(m_stores.get());
        QAbstractItemModelTester tester(c.programmes(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy requested(&c, &ReplyProgramsController::archiveRequested);
        c.setChannel(findById(content()->state().channels, channelId));
        c.setPrograms(guide);
        c.selectDay(1);
        QCOMPARE(titlesOf(c.programmes()), (QStringList {"Morning", "Noon", "Evening"}));
        QList<bool> shown;
        for (int row = 0; row < c.programmes()->count(); ++row) {
            shown << c.programmes()->at(row).playable;
            QCOMPARE(c.play(row), playable[row]);
        }
        QCOMPARE(shown, playable);
        QCOMPARE(requested.size(), static_cast<int>(playable.count(true)));
        if (!requested.isEmpty()) {
            QCOMPARE(requested[0][0].toString(), QString("Morning"));
            QCOMPARE(
                requested[0][1].toStringList(),
                (QStringList {m_server->base() + "/timeshift/demo/demo/60/2026-03-10:08-00/1.ts",
                              m_server->base()
                                  + "/streaming/timeshift.php?username=demo&password=demo&stream=1&start=2026-03-10:08-00&duration=60"}));
        }
        c.selectDay(0);
        QCOMPARE(titlesOf(c.programmes()), QStringList {"Old"});
        QVERIFY(!c.programmes()->at(0).playable);
        QVERIFY(!c.play(0));
        QVERIFY(!c.playSelected()); // nothing marked
    }

    // A marked past programme opens in the player screen by each of the four ways, plays the
    // devserver's clip from the address of its start and length, and Escape comes back to the same
    // day and row of the programmes screen, whose keys work again.
    void playsAndComesBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter") << "enter";
        QTest::newRow("Space") << "space";
        QTest::newRow("double click") << "double click";
        QTest::newRow("play button") << "button";
    }
    void playsAndComesBack()
    {
        QFETCH(QString, how);
        QTest::failOnWarning(QRegularExpression("qrc:/qt/qml/Qiro/(Reply|Details|Shared|Controls)/(?!.*Error transferring)"));
        load();
        test::QmlWindow qml(m_stores.get(), "Reply.qml");
        QVERIFY(qml.show(true));
        ReplyProgramsController* controller = nullptr;
        openProgrammes(qml, controller);
        QVERIFY(controller);
        // The guide starts twelve hours back: its first day has a past programme the archive keeps.
        auto* programs = qml.item("programList");
        QTRY_VERIFY(programs->property("count").toInt() > 0);
        int row = -1;
        for (int r = 0; r < controller->programmes()->count() && row < 0; ++r)
            if (controller->programmes()->at(r).playable)
                row = r;
        QVERIFY(row >= 0);
        QVERIFY(controller->programmes()->at(row).archive);
        QMetaObject::invokeMethod(programs, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 4 /* ListView.Contain */));
        QQuickItem* rowItem = nullptr;
        QTRY_VERIFY(QMetaObject::invokeMethod(programs, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, rowItem), Q_ARG(int, row)) && rowItem);
        // Left of the play button, which shows at the right end of a marked row.
        const QPoint rowCentre = rowItem->mapToScene(QPointF(200, rowItem->height() / 2)).toPoint();
        // A day tab takes the keys when it is clicked; marking a row gives them back to the screen.
        QQuickItem* tab = nullptr;
        QVERIFY(QMetaObject::invokeMethod(qml.item("dayTabs"), "itemAtIndex", Q_RETURN_ARG(QQuickItem*, tab), Q_ARG(int, 0)) && tab);
        test::clickItem(qml.window, tab);
        QTRY_VERIFY(tab->hasActiveFocus());
        QTest::mouseClick(qml.window, Qt::LeftButton, Qt::NoModifier, rowCentre);
        QTRY_COMPARE(controller->selectedProgram(), row);
        QVERIFY(!qml.item("playerScreen"));
        if (how == "enter")
            QTest::keyClick(qml.window, Qt::Key_Return);
        else if (how == "space")
            QTest::keyClick(qml.window, Qt::Key_Space);
        else if (how == "double click")
            QTest::mouseDClick(qml.window, Qt::LeftButton, Qt::NoModifier, rowCentre);
        else
            for (QQuickItem* button : qml.items("archivePlay"))
                if (button->isVisible())
                    test::clickItem(qml.window, button);
        QTRY_VERIFY(qml.item("playerScreen"));
        QTRY_VERIFY(!qml.item("stack")->property("busy").toBool());
        auto* engine = qml.window->findChild<MpvEngine*>();
        QVERIFY(engine);
        QTRY_VERIFY_WITH_TIMEOUT(engine->playing(), 10000);
        // The address the devserver was asked: the programme's start and its length.
        const int day = controller->selectedDay();
        const QString title = controller->programmes()->at(row).title;
        // The day's programmes in the guide's order, as its rows are (a title can come back later
        // the same day).
        ProgramList ofDay;
        for (const auto& p : controller->guide()->programs())
            if (ReplyProgramsController::dayLabel(*p) == controller->days().at(day))
                ofDay << p;
        QVERIFY(row < ofDay.size());
        const std::shared_ptr<ProgramModel> shown = ofDay.at(row);
        QCOMPARE(UtilRepository::programTitle(*shown), title);
        const qint64 start = shown->startTimestamp.toLongLong();
        const qint64 minutes = (shown->stopTimestamp.toLongLong() - start + 59) / 60;
        const QString asked = " archive stream=1 start="
            + QDateTime::fromSecsSinceEpoch(start, QTimeZone::utc()).toString("yyyy-MM-dd:HH-mm") + " duration=" + QString::number(minutes);
        bool seen = false;
        for (const QJsonValue& line : m_server->control("requests").toArray())
            seen |= line.toString().startsWith("GET /timeshift/demo/demo/") && line.toString().endsWith(asked);
        QVERIFY2(seen, qPrintable(asked));

        QTest::keyClick(qml.window, Qt::Key_Escape);
        QTRY_VERIFY(!qml.item("playerScreen"));
        QTRY_VERIFY(!qml.item("stack")->property("busy").toBool());
        QVERIFY(qml.item("replyProgramScreen"));
        QCOMPARE(controller->selectedDay(), day);
        QCOMPARE(controller->selectedProgram(), row);
        QTRY_VERIFY(qml.item("replyProgramScreen")->hasActiveFocus());
        QTest::keyClick(qml.window, Qt::Key_Escape);
        QTRY_VERIFY(!qml.item("replyProgramScreen"));
    }
};

QTEST_MAIN(TestReply)
#include "tst_reply.moc"
