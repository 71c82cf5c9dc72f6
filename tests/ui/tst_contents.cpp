// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The movies and series screen: its controller over real stores loaded from the devserver's
// catalogue (or canned lists), and the screen built offscreen and driven by keys and the mouse.

#include "support/devserver.h"
#include "support/load_catalogue.h"
#include "support/qml_plugins.h"
#include "support/qml_window.h"
#include "support/state_log.h"
#include "support/test_env.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/repositories/store_keys.h"
#include "ui/contents/contents_controller.h"
#include "ui/controls/app_fonts.h"

#include <QAbstractItemModelTester>
#include <QQmlExpression>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace qiro;

namespace {

// Six movies of category 11 whose titles, added times and ratings tell the orders apart: mixed
// letter case, added times that are not integers ("later", "1.5"), ratings that are not numbers
// ("", "n/a"), one rating sent as a JSON number, one added time left empty (read as "0").
const QByteArray kSortable = R"([
 {"stream_id":1,"name":"beta","added":"300","rating":"7.5","category_id":"11"},
 {"stream_id":2,"name":"Alpha","added":"100","rating":"","category_id":"11"},
 {"stream_id":3,"name":"gamma","added":"later","rating":"9","category_id":"11"},
 {"stream_id":4,"name":"Zeta","added":"1.5","rating":"n/a","category_id":"11"},
 {"stream_id":5,"name":"Delta","added":"200","rating":8,"category_id":"11"},
 {"stream_id":6,"name":"epsilon","added":"","rating":"8.5","category_id":"11"}])";

const QByteArray kDark = R"([
 {"stream_id":1,"name":"Dark Water","category_id":"11"},
 {"stream_id":2,"name":"Light Years","category_id":"11"},
 {"stream_id":3,"name":"THE DARK","category_id":"12"},
 {"stream_id":4,"name":"darkness falls","category_id":"11"},
 {"stream_id":5,"name":"Da rk","category_id":"11"}])";

} // namespace

class TestContents : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DevServer> m_server;
    std::unique_ptr<test::TestEnv> m_env;
    std::unique_ptr<AppStores> m_stores;

    ContentBloc* content() { return m_stores->content(); }

    // The store loaded with the devserver's catalogue (or the canned answers set before).
    void load() { QVERIFY(test::loadCatalogue(*m_env, *m_server, content())); }
    // A controller whose orders and counts have been computed.
    std::unique_ptr<ContentsController> screen(const QString& kind = "movie")
    {
        auto c = std::make_unique<ContentsController>(m_stores.get(), kind, nullptr);
        [&] { QTRY_VERIFY(!c->indexing()); }();
        return c;
    }
    static QStringList titles(ContentsController& c)
    {
        QStringList out;
        for (int row = 0; row < c.items()->count(); ++row)
            out << c.items()->at(row)->title;
        return out;
    }
    static QStringList ids(const ContentList& list)
    {
        QStringList out;
        for (const auto& r : list)
            out << r->id;
        return out;
    }
    static QStringList shownIds(ContentsController& c)
    {
        QStringList out;
        for (int row = 0; row < c.items()->count(); ++row)
            out << c.items()->at(row)->id;
        return out;
    }
    static QStringList categoryIds(ContentsController& c)
    {
        QStringList out;
        for (const auto& cat : c.categories()->categories())
            out << cat->id;
        return out;
    }
    static int countOf(ContentsController& c, const QString& id)
    {
        const int row = static_cast<int>(categoryIds(c).indexOf(id));
        return row < 0 ? -2 : c.categories()->index(row).data(CategoryRowsModel::CountRole).toInt();
    }
    void typeSearch(ContentsController& c, const QString& text)
    {
        c.search(text);
        QTRY_COMPARE(content()->state().searchTitle, text);
    }

private slots:
    void initTestCase() { QCOMPARE(AppFonts::loadBundledFonts(), QString()); }
    void init()
    {
        m_server = std::make_unique<test::DevServer>();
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

    // Opening: nothing highlighted, the grid on the third category ("all"); the first Right
    // highlights the first category and shows its items.
    void openingAndTheFirstRight_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("firstCategory");
        QTest::addColumn<QString>("markKey");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("movies") << "movie"
                                << "continue-watching" << QString(keys::continueWatchMovies) << "2010-0.50,2003-0.25"
                                << QStringList {"2003", "2010"};
        QTest::newRow("series") << "series"
                                << "recent" << QString(keys::watchedSeries) << ",305,302" << QStringList {"302", "305"};
    }
    void openingAndTheFirstRight()
    {
        QFETCH(QString, kind);
        QFETCH(QString, firstCategory);
        QFETCH(QString, markKey);
        QFETCH(QString, marks);
        QFETCH(QStringList, marked);
        m_env->storage->saveStringData(markKey, marks);
        load();
        const ContentList& all = kind == "movie" ? content()->state().movies : content()->state().series;
        QVERIFY(all.size() > 10);
        ContentsController c(m_stores.get(), kind, nullptr);
        QAbstractItemModelTester categories(c.categories(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester items(c.items(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The whole list shows at once, before its orders are computed; the counts follow.
        QCOMPARE(c.categoryPosition(), -1);
        QCOMPARE(c.selectedCategory()->id, QString("all"));
        QCOMPARE(shownIds(c), ids(all));
        QTRY_VERIFY(!c.indexing());
        QCOMPARE(countOf(c, "all"), all.size());
        QCOMPARE(categoryIds(c).first(), firstCategory);
        QCOMPARE(countOf(c, firstCategory), marked.size());
        int perCategory = 0;
        for (const QString& id : categoryIds(c).mid(3))
            perCategory += countOf(c, id);
        QCOMPARE(perCategory, all.size());

        QSignalSpy moved(&c, &ContentsController::categoryMoved);
        c.moveLeft(); // nothing highlighted: nothing happens
        QCOMPARE(c.categoryPosition(), -1);
        QCOMPARE(moved.size(), 0);
        c.moveRight();
        QCOMPARE(c.categoryPosition(), 0);
        QCOMPARE(c.highlightedTitle(), c.selectedCategory()->title);
        QCOMPARE(c.selectedCategory()->id, firstCategory);
        QCOMPARE(shownIds(c), marked); // in the store's order
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.first().first().toInt(), 0);
    }

    // Left and Right move in the focused list and stop at its ends; Tab switches the list, entering
    // the grid at its first item.
    void keyboardMoves()
    {
        load();
        auto c = screen();
        QSignalSpy categoryMoves(c.get(), &ContentsController::categoryMoved);
        QSignalSpy itemMoves(c.get(), &ContentsController::itemMoved);
        const int last = c->categories()->count() - 1;
        for (int i = 0; i <= last + 2; ++i)
            c->moveRight();
        QCOMPARE(c->categoryPosition(), last);
        QCOMPARE(categoryMoves.size(), last + 1);
        c->moveLeft();
        QCOMPARE(c->categoryPosition(), last - 1);
        QCOMPARE(c->selectedCategory(), c->categories()->at(last - 1));
        QCOMPARE(c->itemPosition(), -1);

        c->switchFocusArea();
        QVERIFY(c->gridFocused());
        QCOMPARE(c->itemPosition(), 0);
        QCOMPARE(itemMoves.size(), 1);
        c->moveLeft(); // at the first item
        QCOMPARE(c->itemPosition(), 0);
        c->moveRight();
        c->moveRight();
        QCOMPARE(c->itemPosition(), 2);
        QCOMPARE(itemMoves.last().first().toInt(), 2);
        QCOMPARE(c->categoryPosition(), last - 1); // the categories stay where they were
        const int lastItem = c->items()->count() - 1;
        c->hoverItem(lastItem);
        c->moveRight(); // at the last item
        QCOMPARE(c->itemPosition(), lastItem);

        c->switchFocusArea();
        QVERIFY(!c->gridFocused());
        c->moveLeft();
        QCOMPARE(c->categoryPosition(), last - 2);
        QCOMPARE(c->itemPosition(), -1); // a new category clears the item
        // A click highlights without moving the lists.
        const int moves = static_cast<int>(categoryMoves.size());
        c->selectCategory(1);
        QCOMPARE(c->categoryPosition(), 1);
        QCOMPARE(c->selectedCategory()->id, QString("favorites"));
        QCOMPARE(categoryMoves.size(), moves);
    }

    // In the grid Up and Down move by a row (Down from above the last row's gap goes to the last
    // item) and Enter opens the selected poster; in the categories they are not the screen's keys.
    void gridRowsAndOpeningByKeyboard()
    {
        load();
        auto c = screen();
        // A category of more than a row whose last row is short.
        constexpr int columns = ContentsController::kGridColumns;
        int count = 0;
        for (int row = 0; row < c->categories()->count() && !(count > columns && count % columns != 0); ++row) {
            c->selectCategory(row);
            count = c->items()->count();
        }
        QVERIFY2(count > columns && count % columns != 0, qPrintable(QString::number(count)));
        QVERIFY(!c->moveDown() && !c->moveUp() && !c->openSelected());
        QCOMPARE(c->itemPosition(), -1);

        c->switchFocusArea();
        QSignalSpy itemMoves(c.get(), &ContentsController::itemMoved);
        QVERIFY(c->moveUp()); // the first row: stays
        QCOMPARE(c->itemPosition(), 0);
        QVERIFY(c->moveDown());
        QCOMPARE(c->itemPosition(), columns);
        QVERIFY(c->moveUp());
        QCOMPARE(c->itemPosition(), 0);
        QCOMPARE(itemMoves.size(), 2);
        const int lastRowStart = (count - 1) / columns * columns;
        c->hoverItem(lastRowStart - 1); // the end of the row above the last, which is shorter
        QVERIFY(c->moveDown());
        QCOMPARE(c->itemPosition(), count - 1);
        QVERIFY(c->moveDown()); // the last row: stays
        QCOMPARE(c->itemPosition(), count - 1);

        QSignalSpy requested(c.get(), &ContentsController::detailRequested);
        QVERIFY(c->openSelected());
        QVERIFY(c->openSelected()); // the detail screen is on its way: once
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested[0][1].toString(), c->items()->at(count - 1)->id);
    }

    // The counts leave the search out; the grid applies it inside the selected category.
    void countsIgnoreTheSearch()
    {
        m_env->storage->saveStringData(keys::favoriteMovies, "2001,2002,2015");
        load();
        auto c = screen();
        QCOMPARE(countOf(*c, "favorites"), 3);
        typeSearch(*c, "zzz");
        QCOMPARE(c->items()->count(), 0);
        QCOMPARE(countOf(*c, "favorites"), 3);
        c->selectCategory(1);
        QCOMPARE(c->items()->count(), 0);
        typeSearch(*c, "");
        QCOMPARE(shownIds(*c), QStringList({"2001", "2002", "2015"}));
        // Marks made while the screen is open are counted and shown.
        content()->liked(ContentsType::movie, "2001", false);
        QTRY_COMPARE(countOf(*c, "favorites"), 2);
        QCOMPARE(shownIds(*c), QStringList({"2002", "2015"}));
    }

    void searchIgnoresLetterCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("capitals") << "DARK" << QStringList {"Dark Water", "THE DARK", "darkness falls"};
        QTest::newRow("mixed") << "dArK w" << QStringList {"Dark Water"};
        QTest::newRow("space kept") << "a r" << QStringList {"Da rk"};
        QTest::newRow("nothing") << "darker" << QStringList {};
    }
    void searchIgnoresLetterCase()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        m_server->answer("/player_api.php", "get_vod_streams", kDark);
        load();
        auto c = screen();
        typeSearch(*c, text);
        QCOMPARE(titles(*c), expected);
        // Inside a category only.
        c->selectCategory(3); // category 11
        QCOMPARE(c->selectedCategory()->id, QString("11"));
        expected.removeAll("THE DARK");
        QCOMPARE(titles(*c), expected);
    }

    void sortModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("default") << 0 << QStringList {"beta", "Alpha", "gamma", "Zeta", "Delta", "epsilon"};
        QTest::newRow("added") << 1 << QStringList {"epsilon", "Alpha", "Delta", "beta", "gamma", "Zeta"};
        QTest::newRow("a-z") << 2 << QStringList {"Alpha", "beta", "Delta", "epsilon", "gamma", "Zeta"};
        QTest::newRow("z-a") << 3 << QStringList {"Zeta", "gamma", "epsilon", "Delta", "beta", "Alpha"};
        QTest::newRow("rating") << 4 << QStringList {"gamma", "epsilon", "Delta", "beta", "Alpha", "Zeta"};
    }
    void sortModes()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, expected);
        m_server->answer("/player_api.php", "get_vod_streams", kSortable);
        load();
        auto c = screen();
        QAbstractItemModelTester items(c->items(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        c->hoverItem(3);
        QCOMPARE(c->itemPosition(), 3);
        c->setSortMode(mode);
        QCOMPARE(c->sortMode(), mode);
        QCOMPARE(c->itemPosition(), -1);
        QCOMPARE(titles(*c), expected);
        // The order holds inside a category and under a search.
        c->selectCategory(3);
        QCOMPARE(titles(*c), expected);
        typeSearch(*c, "E");
        QStringList withE;
        for (const QString& t : expected)
            if (t.contains('e', Qt::CaseInsensitive))
                withE << t;
        QCOMPARE(titles(*c), withE);
    }

    // Hidden categories are not listed, and their items show and count nowhere.
    void hiddenCategoriesAreLeftOutEverywhere()
    {
        // Movie 2001 is in category 11, 2002 in 12, 2003 in 13 (the devserver's rule).
        m_env->storage->saveStringData(keys::lockedChannels, ",11,12");
        m_env->storage->saveStringData(keys::favoriteMovies, "2001,2002,2003");
        m_env->storage->saveStringData(keys::continueWatchMovies, "2001-0.50,2003-0.25");
        load();
        const ContentList& movies = content()->state().movies;
        ContentList visible;
        for (const auto& m : movies)
            if (m->categoryId != "11" && m->categoryId != "12")
                visible << m;
        QVERIFY(visible.size() < movies.size());
        ContentsController c(m_stores.get(), "movie", nullptr);
        // Nothing is shown before the hidden items are known (a small list may be known at once).
        QVERIFY(!c.indexing() || c.items()->count() == 0);
        QTRY_VERIFY(!c.indexing());
        QVERIFY(!categoryIds(c).contains("11"));
        QVERIFY(!categoryIds(c).contains("12"));
        QVERIFY(categoryIds(c).contains("13"));
        QCOMPARE(shownIds(c), ids(visible));
        QCOMPARE(countOf(c, "all"), visible.size());
        QCOMPARE(countOf(c, "favorites"), 1);
        QCOMPARE(countOf(c, "continue-watching"), 1);
        c.selectCategory(1);
        QCOMPARE(shownIds(c), QStringList({"2003"}));
        c.selectCategory(0);
        QCOMPARE(shownIds(c), QStringList({"2003"}));
        c.setSortMode(static_cast<int>(ContentSort::TitleAscending));
        c.selectCategory(2);
        QCOMPARE(c.items()->count(), visible.size());
        for (int row = 0; row < c.items()->count(); ++row)
            QVERIFY(c.items()->at(row)->categoryId != "11" && c.items()->at(row)->categoryId != "12");
    }

    // A click asks for the detail screen once; later clicks wait until it has closed.
    void detailOpensOncePerClickUntilClosed()
    {
        load();
        auto c = screen("series");
        QSignalSpy requested(c.get(), &ContentsController::detailRequested);
        c->openItem(c->items()->count()); // no such tile
        QCOMPARE(requested.size(), 0);
        c->openItem(1);
        c->openItem(1);
        c->openItem(2);
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested.first(), QVariantList({"series", c->items()->at(1)->id}));
        c->detailClosed();
        c->openItem(2);
        QCOMPARE(requested.size(), 2);
        QCOMPARE(requested.last(), QVariantList({"series", c->items()->at(2)->id}));
    }

    // The screen in a window: built without a QML warning; the keys land in the lists; the sort
    // dialog; hovering and clicking tiles; Escape clears the search and closes.
    void screenInAWindow()
    {
        // Posters the devserver does not have are Qt's own warnings; anything else of the screen fails.
        QTest::failOnWarning(QRegularExpression("qrc:/qt/qml/Qiro/(Contents|Shared|Controls)/(?!.*Error transferring)"));
        load();
        test::QmlWindow qml(m_stores.get(), "Contents.qml");
        QVERIFY(qml.show(true));
        QTRY_VERIFY(qml.item("contentScreen"));
        QTRY_VERIFY(qml.item("contentGrid"));
        auto* grid = qml.item("contentGrid");
        auto* controller = qml.item("contentScreen")->findChild<ContentsController*>();
        QVERIFY(controller);
        QCOMPARE(controller->kind(), QString("movie"));
        QTRY_COMPARE(grid->property("count").toInt(), content()->state().movies.size());
        auto* categories = qml.item("categoryList")->property("list").value<QQuickItem*>();
        QTRY_VERIFY(categories->hasActiveFocus()); // after the first layout
        QTRY_VERIFY(!qml.item("stack")->property("busy").toBool());

        QTest::keyClick(qml.window, Qt::Key_Up); // no effect
        QTest::keyClick(qml.window, Qt::Key_Return);
        QCOMPARE(controller->categoryPosition(), -1);
        QTest::keyClick(qml.window, Qt::Key_Right);
        QTest::keyClick(qml.window, Qt::Key_Right);
        QCOMPARE(controller->categoryPosition(), 1);
        QCOMPARE(qml.item("highlightedTitle")->property("text").toString(), QString("Favorites"));
        QTest::keyClick(qml.window, Qt::Key_Right);
        QTRY_COMPARE(grid->property("count").toInt(), content()->state().movies.size());
        QTest::keyClick(qml.window, Qt::Key_Tab);
        QTRY_VERIFY(grid->hasActiveFocus());
        QCOMPARE(controller->itemPosition(), 0);
        QTest::keyClick(qml.window, Qt::Key_Right);
        QCOMPARE(controller->itemPosition(), 1);
        QTest::keyClick(qml.window, Qt::Key_Down);
        QCOMPARE(controller->itemPosition(), 1 + ContentsController::kGridColumns);
        QTest::keyClick(qml.window, Qt::Key_Up);
        QCOMPARE(controller->itemPosition(), 1);
        QTest::keyClick(qml.window, Qt::Key_Tab);
        QTRY_VERIFY(categories->hasActiveFocus());
        // From the search field too.
        auto* search = qml.item("search");
        QTest::mouseClick(qml.window, Qt::LeftButton, Qt::NoModifier, search->mapToScene(QPointF(100, 15)).toPoint());
        QTRY_VERIFY(!categories->hasActiveFocus());
        QTest::keyClick(qml.window, Qt::Key_Tab);
        QTRY_VERIFY(grid->hasActiveFocus());
        QTest::keyClick(qml.window, Qt::Key_Tab);
        QTRY_VERIFY(categories->hasActiveFocus());

        // Sorting: the dialog's third button; the label stays.
        auto* sortButton = qml.item("sortButton");
        const QString label = sortButton->property("title").toString();
        QCOMPARE(label, QString("Default"));
        QTest::mouseClick(qml.window, Qt::LeftButton, Qt::NoModifier, sortButton->mapToScene(QPointF(10, 10)).toPoint());
        QObject* dialog = qml.window->findChild<QObject*>("sortDialog");
        QTRY_VERIFY(dialog->property("opened").toBool()); // its opening transition is over
        QQuickItem* option = qml.item("sortOption2");
        QVERIFY(option && option->isVisible());
        QTRY_VERIFY(option->y() > 0); // laid out at the next frame
        QTest::mouseClick(qml.window, Qt::LeftButton, Qt::NoModifier, option->mapToScene(QPointF(20, 20)).toPoint());
        QCOMPARE(controller->sortMode(), 2);
        QCOMPARE(controller->itemPosition(), -1);
        QCOMPARE(sortButton->property("title").toString(), label);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QTRY_VERIFY(categories->hasActiveFocus()); // the keys are back in the list
        QTest::keyClick(qml.window, Qt::Key_Right);
        QCOMPARE(controller->categoryPosition(), 3);
        QTRY_VERIFY(grid->property("count").toInt() > 2);

        // The mouse over a tile selects it; a click asks for its details.
        QSignalSpy requested(controller, &ContentsController::detailRequested);
        const QPoint tile = grid->mapToScene(QPointF(grid->width() / 5 * 1.5, 60)).toPoint();
        QTest::mouseMove(qml.window, tile);
        QTRY_COMPARE(controller->itemPosition(), 1);
        QTest::mouseClick(qml.window, Qt::LeftButton, Qt::NoModifier, tile);
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested.first().at(1).toString(), controller->items()->at(1)->id);
        // The detail screen belongs to another module: closed again when it came.
        auto* stack = qml.item("stack");
        QTRY_VERIFY(!stack->property("busy").toBool());
        if (stack->property("depth").toInt() > 2) {
            QQmlExpression(qml.engine.rootContext(), stack, "pop()").evaluate();
            QTRY_VERIFY(!stack->property("busy").toBool());
        }
        QTRY_VERIFY(qml.item("contentScreen")->isVisible());

        // Escape clears the search and closes.
        controller->search("gold");
        QTRY_COMPARE(content()->state().searchTitle, QString("gold"));
        QTRY_COMPARE(qml.item("search")->property("text").toString(), QString("gold"));
        QTest::keyClick(qml.window, Qt::Key_Escape);
        QTRY_VERIFY(!qml.item("contentScreen"));
        QTRY_COMPARE(content()->state().searchTitle, QString());
    }

    // The home screen's Movies and Series tiles open the screen of their kind.
    void homeTilesOpenTheirKind_data()
    {
        QTest::addColumn<int>("tile");
        QTest::addColumn<QString>("kind");
        QTest::newRow("movies") << 1 << "movie";
        QTest::newRow("series") << 2 << "series";
    }
    void homeTilesOpenTheirKind()
    {
        QFETCH(int, tile);
        QFETCH(QString, kind);
        load();
        test::QmlWindow qml(m_stores.get(), "Screens.qml");
        QVERIFY(qml.show());
        QList<QQuickItem*> tiles;
        for (QQuickItem* child : qml.item("homeTiles")->childItems())
            if (child->inherits("QQuickAbstractButton"))
                tiles << child;
        QVERIFY(tiles.size() > tile);
        QTest::mouseClick(qml.window, Qt::LeftButton, Qt::NoModifier, tiles[tile]->mapToScene(QPointF(20, 20)).toPoint());
        QTRY_VERIFY(qml.item("contentScreen"));
        QCOMPARE(qml.item("contentScreen")->property("kind").toString(), kind);
        QCOMPARE(qml.item("contentScreen")->findChild<ContentsController*>()->kind(), kind);
    }
};

QTEST_MAIN(TestContents)
#include "tst_contents.moc"
