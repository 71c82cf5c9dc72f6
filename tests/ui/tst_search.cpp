// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The search screen: its controller over real stores loaded from the devserver (with canned
// channel, movie and series lists), and the screen built offscreen and driven by the mouse and keys.

#include "support/devserver.h"
#include "support/load_catalogue.h"
#include "support/qml_plugins.h"
#include "support/qml_window.h"
#include "support/state_log.h"
#include "support/test_env.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/blocs/search_index.h"
#include "core/repositories/store_keys.h"
#include "ui/controls/app_fonts.h"
#include "ui/search/search_controller.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTimer>

using namespace qiro;

namespace {

// Category 9 is hidden in every test; it sits between the two others, so that the live TV screen's
// position of category 2 skips it.
const QByteArray kLiveCategories = R"([
 {"category_id":"1","category_name":"General"},
 {"category_id":"9","category_name":"Late"},
 {"category_id":"2","category_name":"Local"}])";
const QByteArray kChannels = R"([
 {"stream_id":1,"name":"NEWS 24","category_id":"1"},
 {"stream_id":2,"name":"Sports One","category_id":"2"},
 {"stream_id":3,"name":"Night News","category_id":"9"},
 {"stream_id":4,"name":"Weather","category_id":"2"},
 {"stream_id":5,"name":"Evening News","category_id":"2"}])";
const QByteArray kMovies = R"([
 {"stream_id":11,"name":"The Newsroom Story","category_id":"5"},
 {"stream_id":12,"name":"Quiet Days","category_id":"5"},
 {"stream_id":13,"name":"Newspaper Men","category_id":"9"}])";
const QByteArray kSeries = R"([
 {"series_id":21,"name":"Good News Weekly","category_id":"7"},
 {"series_id":22,"name":"Harbour Lights","category_id":"7"}])";

QStringList titles(const RecordListModelBase& model)
{
    QStringList out;
    for (int row = 0; row < model.count(); ++row)
        out << model.index(row).data(TitleRole).toString();
    return out;
}

} // namespace

class TestSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DevServer> m_server;
    std::unique_ptr<test::TestEnv> m_env;
    std::unique_ptr<AppStores> m_stores;

    ContentBloc* content() { return m_stores->content(); }

    void load() { QVERIFY(test::loadCatalogue(*m_env, *m_server, content())); }
    void type(SearchController& c, const QString& text)
    {
        c.search(text);
        QTRY_COMPARE(content()->state().secondSearchTitle, text);
    }

private slots:
    void initTestCase() { QCOMPARE(AppFonts::loadBundledFonts(), QString()); }
    void init()
    {
        m_server = std::make_unique<test::DevServer>();
        QVERIFY(m_server->isRunning());
        m_server->answer("/player_api.php", "get_live_categories", kLiveCategories);
        m_server->answer("/player_api.php", "get_live_streams", kChannels);
        m_server->answer("/player_api.php", "get_vod_streams", kMovies);
        m_server->answer("/player_api.php", "get_series", kSeries);
        m_env = std::make_unique<test::TestEnv>();
        QVERIFY(QCoro::waitFor(m_env->storage->initDataStroage("1")));
        m_env->storage->saveStringData(keys::lockedChannels, "9");
        m_stores = std::make_unique<AppStores>(m_env->services());
    }
    void cleanup()
    {
        m_stores.reset();
        m_env.reset();
        m_server.reset();
    }

    // Matching ignores letter case, keeps store order, has no limit, and leaves out every record
    // of a hidden category; an empty text shows nothing.
    void matching_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("channels");
        QTest::addColumn<QStringList>("movies");
        QTest::addColumn<QStringList>("series");
        QTest::newRow("empty") << "" << QStringList() << QStringList() << QStringList();
        QTest::newRow("news") << "news" << QStringList {"NEWS 24", "Evening News"} << QStringList {"The Newsroom Story"}
                              << QStringList {"Good News Weekly"};
        QTest::newRow("capitals") << "NEWS" << QStringList {"NEWS 24", "Evening News"} << QStringList {"The Newsroom Story"}
                                  << QStringList {"Good News Weekly"};
        QTest::newRow("a space") << "s o" << QStringList {"Sports One"} << QStringList() << QStringList();
        QTest::newRow("longer than every title") << "evening news and weather tonight" << QStringList() << QStringList() << QStringList();
    }
    void matching()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, channels);
        QFETCH(QStringList, movies);
        QFETCH(QStringList, series);
        load();
        SearchController c(m_stores.get());
        type(c, "x"); // a text before, so that every row's text is a change
        type(c, text);
        QTRY_COMPARE(titles(*c.channels()), channels);
        QCOMPARE(titles(*c.movies()), movies);
        QCOMPARE(titles(*c.series()), series);
    }

    // The matcher scans all titles of a list as one block: a text never matches across two titles,
    // a title matching twice is listed once, the first and last titles are reached, letter case is
    // ignored beyond ASCII, and hidden categories are left out.
    void matcherEdges_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("across two titles") << "cd" << QList<int> {};
        QTest::newRow("first and last") << "ab" << QList<int> {0, 4};
        QTest::newRow("twice in one title") << "la" << QList<int> {2};
        QTest::newRow("accented capitals") << "ÉTÉ" << QList<int> {3};
        QTest::newRow("hidden left out") << "x" << QList<int> {4};
        QTest::newRow("whole title") << "def" << QList<int> {1};
    }
    void matcherEdges()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, rows);
        ContentList movies;
        const char* titles[] = {"abc", "def", "La La Land", "Un été", "x-ab"};
        const char* categories[] = {"1", "1", "1", "1", "1"};
        for (int i = 0; i < 5; ++i) {
            auto m = std::make_shared<ContentModel>();
            m->title = QString::fromUtf8(titles[i]);
            m->categoryId = categories[i];
            movies << m;
        }
        auto hiddenOne = std::make_shared<ContentModel>();
        hiddenOne->title = "xyz";
        hiddenOne->categoryId = "9";
        movies.insert(4, hiddenOne); // row 4 is now hidden, "x-ab" row 5
        for (int& r : rows)
            r += r >= 4 ? 1 : 0;
        const auto index = SearchIndex::build({}, movies, {});
        const SearchMatches m = searchMatches(*index, text, HiddenCategories(QStringList {"9"}));
        QCOMPARE(QList<int>(m.movies.begin(), m.movies.end()), rows);
    }

    // A hidden category hides the records of its own kind: live category 9 and movie category 9
    // are different categories; an entry without a kind (stored before entries had one) hides both.
    void hiddenCategoriesByKind_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("channels");
        QTest::addColumn<QStringList>("movies");
        const QStringList allChannels {"NEWS 24", "Night News", "Evening News"}, allMovies {"The Newsroom Story", "Newspaper Men"};
        QTest::newRow("without a kind") << "9" << QStringList {"NEWS 24", "Evening News"} << QStringList {"The Newsroom Story"};
        QTest::newRow("live") << "channel:9" << QStringList {"NEWS 24", "Evening News"} << allMovies;
        QTest::newRow("movies") << "movie:9" << allChannels << QStringList {"The Newsroom Story"};
        QTest::newRow("series") << "series:9" << allChannels << allMovies;
    }
    void hiddenCategoriesByKind()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, channels);
        QFETCH(QStringList, movies);
        m_env->storage->saveStringData(keys::lockedChannels, stored);
        load();
        SearchController c(m_stores.get());
        type(c, "news");
        QTRY_COMPARE(titles(*c.channels()), channels);
        QCOMPARE(titles(*c.movies()), movies);
        QCOMPARE(titles(*c.series()), QStringList {"Good News Weekly"});
    }

    // On a large catalogue the matching runs on a worker: typing fast shows the last text's
    // results, never an older one arriving late.
    void onlyTheLatestTextIsShown()
    {
        m_server.reset();
        m_server = std::make_unique<test::DevServer>(QStringList {"--movies", "30000", "--series", "100", "--channels", "100"});
        QVERIFY(m_server->isRunning());
        load();
        SearchController c(m_stores.get());
        c.setWorkerFrom(20000);
        int latestShown = -1;
        connect(c.movies(), &QAbstractItemModel::modelReset, &c, [&] { latestShown = c.movies()->count(); });
        for (const char* text : {"s", "si", "sil", "sile", "silen", "silent"})
            c.search(QString::fromLatin1(text));
        QTRY_COMPARE(content()->state().secondSearchTitle, QString("silent"));
        int expected = 0;
        for (const auto& m : content()->state().movies)
            expected += m->title.toLower().contains("silent") && m->categoryId != "9";
        QVERIFY(expected > 0);
        QTRY_COMPARE(c.movies()->count(), expected);
        // Every match has ended on the workers, and every result they sent back has been taken or
        // dropped: any older one would have landed by now.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(c.movies()->count(), expected);
        QCOMPARE(latestShown, expected);
        for (const QString& title : titles(*c.movies()))
            QVERIFY(title.toLower().contains("silent"));
    }

    // A channel card selects its category (counted as the live TV screen shows them, without the
    // hidden ones) and its position in that category, then asks for the live TV screen after a pause.
    void openingAChannel()
    {
        load();
        SearchController c(m_stores.get());
        type(c, "evening");
        QTRY_COMPARE(titles(*c.channels()), QStringList {"Evening News"});
        QSignalSpy requested(&c, &SearchController::channelRequested);
        c.openChannel(0);
        c.openChannel(0); // a second click while it opens does nothing
        const ContentState& s = content()->state();
        int expectedCategory = -1, shown = 0;
        for (const auto& cat : s.channelCategories) {
            if (cat->id == "2") {
                expectedCategory = shown;
                break;
            }
            shown += cat->id != "9";
        }
        QTRY_COMPARE(content()->state().selectedChannelCategoryIndex, expectedCategory);
        QTRY_COMPARE(content()->state().selectedChannelIndex, 2); // Sports One, Weather, Evening News
        QVERIFY(requested.isEmpty()); // not before the pause
        QVERIFY(requested.wait(1000));
        // A pause as long, started after both clicks, ends after any pause they started (timers
        // of one thread fire in the order they fall due).
        bool paused = false;
        QTimer::singleShot(SearchController::kChannelPauseMs, &c, [&] { paused = true; });
        QTRY_VERIFY(paused);
        QCOMPARE(requested.size(), 1);
        c.returned();
        QCOMPARE(content()->state().secondSearchTitle, QString("evening")); // the results stay
        QCOMPARE(c.channels()->count(), 1);
    }

    // A movie or series card asks for its details once until the screen is back on top.
    void detailOpensOncePerClick()
    {
        load();
        SearchController c(m_stores.get());
        type(c, "news");
        QTRY_COMPARE(c.series()->count(), 1);
        QSignalSpy requested(&c, &SearchController::detailRequested);
        c.openContent(1, 0);
        c.openContent(1, 0);
        c.openContent(2, 0);
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested.first(), QVariantList({"movie", "11"}));
        c.returned();
        c.openContent(2, 0);
        QCOMPARE(requested.size(), 2);
        QCOMPARE(requested.last(), QVariantList({"series", "21"}));
    }

    // One raised card in the screen; results that shrink below it lower it.
    void oneRaisedCard()
    {
        load();
        SearchController c(m_stores.get());
        type(c, "news");
        QTRY_COMPARE(c.channels()->count(), 2);
        c.hover(0, 1);
        QCOMPARE(std::pair(c.selectedRow(), c.selectedPosition()), std::pair(0, 1));
        c.hover(2, 0);
        QCOMPARE(std::pair(c.selectedRow(), c.selectedPosition()), std::pair(2, 0));
        c.hover(0, 1);
        type(c, "news 2");
        QTRY_COMPARE(c.channels()->count(), 1);
        QCOMPARE(c.selectedRow(), -1);
    }

    // While the catalogue loads only the spinner shows; the results come when it has loaded.
    // Leaving empties the text: the screen opens again empty.
    void loadingAndLeaving()
    {
        load();
        auto c = std::make_unique<SearchController>(m_stores.get());
        type(*c, "news");
        QTRY_COMPARE(c->channels()->count(), 2);
        // A load from the cache may be over before loadContents returns: what the screen showed
        // while it loaded is recorded as it happened.
        bool sawLoading = false, resultsWhileLoading = false;
        connect(c.get(), &SearchController::changed, this, [&] {
            if (c->loading()) {
                sawLoading = true;
                resultsWhileLoading |= c->channels()->count() + c->movies()->count() + c->series()->count() > 0;
            }
        });
        content()->loadContents();
        QTRY_VERIFY(sawLoading);
        QVERIFY(!resultsWhileLoading);
        QTRY_VERIFY(!c->loading());
        QTRY_COMPARE(c->channels()->count(), 2);
        QVERIFY(c->close());
        QVERIFY(!c->close());
        QTRY_COMPARE(content()->state().secondSearchTitle, QString());
        c = std::make_unique<SearchController>(m_stores.get());
        QCOMPARE(c->searchText(), QString());
        QCOMPARE(c->movies()->count(), 0);
    }

    // The screen in a window: built without a QML warning; typing fills the rows; the mouse raises
    // a card; a channel card opens live TV and back returns to the same results; Escape from
    // inside the field leaves.
    void screenInAWindow()
    {
        QTest::failOnWarning(QRegularExpression("qrc:/qt/qml/Qiro/(Search|Controls)/(?!.*Error transferring)"));
        load();
        test::QmlWindow qml(m_stores.get(), "Search.qml");
        QVERIFY(qml.show(true));
        QTRY_VERIFY(qml.item("searchScreen"));
        auto* controller = qml.item("searchScreen")->findChild<SearchController*>();
        QVERIFY(controller);
        QTRY_VERIFY(!qml.item("stack")->property("busy").toBool());
        auto* field = qml.item("search");
        QTest::mouseClick(qml.window, Qt::LeftButton, Qt::NoModifier, field->mapToScene(QPointF(100, 15)).toPoint());
        for (const char key : QByteArray("news"))
            QTest::keyClick(qml.window, key);
        QTRY_COMPARE(controller->channels()->count(), 2);
        auto* channelRow = qml.item("channelRow");
        QTRY_COMPARE(channelRow->property("count").toInt(), 2);
        // The mouse over the second channel card raises it.
        const QPoint second = channelRow->mapToScene(QPointF(200 + 100, channelRow->height() - 60)).toPoint();
        QTest::mouseMove(qml.window, second);
        QTRY_COMPARE(controller->selectedPosition(), 1);
        QTest::mouseClick(qml.window, Qt::LeftButton, Qt::NoModifier, second);
        QTRY_VERIFY(qml.item("channelsScreen"));
        QTRY_VERIFY(!qml.item("stack")->property("busy").toBool());
        QTest::keyClick(qml.window, Qt::Key_Escape); // the live TV screen's
        QTRY_VERIFY(!qml.item("channelsScreen"));
        QTRY_VERIFY(!qml.item("stack")->property("busy").toBool());
        QCOMPARE(qml.item("search")->property("text").toString(), QString("news"));
        QCOMPARE(controller->channels()->count(), 2);
        // Escape from inside the field.
        QTest::mouseClick(qml.window, Qt::LeftButton, Qt::NoModifier, field->mapToScene(QPointF(100, 15)).toPoint());
        QTRY_VERIFY(field->property("field").value<QQuickItem*>()->hasActiveFocus());
        QTest::keyClick(qml.window, Qt::Key_Escape);
        QTRY_VERIFY(!qml.item("searchScreen"));
        QCOMPARE(content()->state().secondSearchTitle, QString());
    }
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
