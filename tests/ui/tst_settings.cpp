// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings screen and parental control: the controllers over real stores in a temporary
// folder, the devserver's catalogue and service, and the screen built offscreen and driven by the
// mouse and keys.

#include "support/devserver.h"
#include "support/load_catalogue.h"
#include "support/qml_plugins.h"
#include "support/qml_window.h"
#include "support/state_log.h"
#include "support/test_env.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/blocs/playlist_bloc.h"
#include "core/blocs/theme_bloc.h"
#include "core/repositories/store_keys.h"
#include "core/util/language_strings.h"
#include "ui/controls/app_fonts.h"
#include "ui/setting/lock_controllers.h"
#include "ui/setting/setting_controller.h"

#include <QAbstractItemModelTester>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace qiro;

namespace {

using Tile = SettingController::Tile;

// `count` languages whose words name the first tile after the language ("PC-<n>").
QString languages(int count)
{
    QStringList entries;
    for (int i = 0; i < count; ++i)
        entries << QString(R"({"code":"l%1","name":"Language %1","words":{"parent_control":"PC-%1"}})").arg(i);
    return "[" + entries.join(',') + "]";
}

// The toasts asked for, as (message, width, bottom padding or -1).
struct Toasts {
    explicit Toasts(UtilRepository* util) : spy(util, &UtilRepository::toastRequested) { }
    QStringList messages() const
    {
        QStringList out;
        for (const auto& args : spy)
            out << args.at(0).toString();
        return out;
    }
    int width(int i) const { return spy.at(i).at(1).toInt(); }
    int bottomPadding(int i) const { return spy.at(i).at(3).toBool() ? spy.at(i).at(2).toInt() : -1; }
    QSignalSpy spy;
};

void typeText(QQuickWindow* window, const QString& text)
{
    for (QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

void clickAt(QQuickWindow* window, QQuickItem* item)
{
    QVERIFY(item);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DevServer> m_server;
    std::unique_ptr<test::TestEnv> m_env;
    std::unique_ptr<AppStores> m_stores;

    ContentBloc* content() { return m_stores->content(); }
    StorageRepository& storage() { return *m_env->storage; }

    // The content store loaded with the devserver's catalogue (or from the cache).
    void load()
    {
        QVERIFY(test::loadCatalogue(*m_env, *m_server, content()));
        QCOMPARE(content()->state().status, ContentProcessStatus::LOADED);
    }
    int catalogueFetches() const { return static_cast<int>(m_server->requests().filter("action=get_vod_streams").size()); }
    // Two playlists on the device, the first one selected; the second one's store, open.
    std::shared_ptr<store::FrameStore> twoPlaylists()
    {
        m_stores->playlist()->updatePlayList(
            {PlayListModel {"1", "http://a", "A", "", "", ""}, PlayListModel {"2", "http://b", "B", "", "", ""}});
        [&] { QTRY_COMPARE(m_stores->playlist()->state().list().size(), 2); }();
        return QCoro::waitFor(storage().openStore(StorageRepository::setBoxName("2")));
    }
    // The screen of the test window once it has come to the top.
    QQuickItem* openSettings(test::QmlWindow& qml)
    {
        QList<QQuickItem*> tiles;
        for (QQuickItem* child : qml.item("homeTiles")->childItems())
            if (child->inherits("QQuickAbstractButton"))
                tiles << child;
        if (tiles.size() != 7)
            return nullptr;
        clickAt(qml.window, tiles[6]);
        if (!QTest::qWaitFor([&] { return qml.item("settingScreen") && !qml.item("stack")->property("busy").toBool(); }))
            return nullptr;
        return qml.item("settingScreen");
    }
    // The dialog open on the screen, with its opening over and its content laid out.
    static QObject* openDialog(test::QmlWindow& qml, const QString& contentName = {})
    {
        QObject* dialog = nullptr;
        const bool open = QTest::qWaitFor([&] {
            dialog = qml.item("settingScreen")->property("dialog").value<QObject*>();
            return dialog && dialog->property("opened").toBool() && (contentName.isEmpty() || qml.item(contentName));
        });
        if (!open)
            return nullptr;
        const bool laidOut = QTest::qWaitFor([&] { return qml.item("dialogTitle") && qml.item("dialogTitle")->height() > 0; });
        return laidOut ? dialog : nullptr;
    }
    static bool noDialog(test::QmlWindow& qml)
    {
        return QTest::qWaitFor([&] { return !qml.item("settingScreen")->property("dialog").value<QObject*>(); });
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true); // Clear Cache empties the picture cache
        QCOMPARE(AppFonts::loadBundledFonts(), QString());
    }
    void init()
    {
        m_server = std::make_unique<test::DevServer>();
        QVERIFY(m_server->isRunning());
        m_env = std::make_unique<test::TestEnv>();
        QVERIFY(QCoro::waitFor(storage().initDataStroage("1")));
        m_stores = std::make_unique<AppStores>(m_env->services());
    }
    void cleanup()
    {
        m_stores.reset();
        m_env.reset();
        m_server.reset();
    }

    // The language tile: no dialog (a toast) without languages to choose from; otherwise a dialog
    // 50 pixels per language and 50 more, at most 500; choosing one retitles the tiles at once.
    void languageChoice_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("height"); // 0: no dialog
        QTest::newRow("nothing stored") << "" << 0;
        QTest::newRow("empty list") << "[]" << 0;
        QTest::newRow("not JSON") << "[{" << 0;
        QTest::newRow("no language objects") << R"([5,"x"])" << 0;
        QTest::newRow("two") << languages(2) << 150;
        QTest::newRow("six") << languages(6) << 350;
        QTest::newRow("nine") << languages(9) << 500;
        QTest::newRow("ten") << languages(10) << 500;
        QTest::newRow("forty") << languages(40) << 500;
    }
    void languageChoice()
    {
        QFETCH(QString, stored);
        QFETCH(int, height);
        storage().saveCoreData(keys::languages, stored);
        SettingController c(m_stores.get(), nullptr);
        QAbstractItemModelTester tiles(c.tiles(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester languages(c.languages(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy opened(&c, &SettingController::dialogRequested);
        Toasts toasts(m_env->util.get());
        c.openTile(Tile::LanguageChoice);
        if (height == 0) {
            QVERIFY(opened.isEmpty());
            QCOMPARE(toasts.messages(), QStringList {"No exist languages"});
            return;
        }
        QCOMPARE(opened.size(), 1);
        QVERIFY(toasts.messages().isEmpty());
        QCOMPARE(c.languageDialogHeight(), height);
        auto title = [&](int row) { return c.tiles()->index(row).data(SettingTilesModel::TitleRole).toString(); };
        QCOMPARE(title(Tile::ParentControl), QString("Parent control"));
        // The language in use is marked; after a choice the tiles follow at once.
        m_env->util->language()->select("l0", std::nullopt);
        c.openTile(Tile::LanguageChoice);
        auto selected = [&](int row) { return c.languages()->index(row).data(LanguageChoicesModel::SelectedRole).toBool(); };
        QVERIFY(selected(0));
        const int last = c.languages()->rowCount() - 1;
        QCOMPARE(c.languages()->index(last).data(LanguageChoicesModel::NameRole).toString(), QString("Language %1").arg(last));
        c.selectLanguage(QString("l%1").arg(last));
        QCOMPARE(title(Tile::ParentControl), QString("PC-%1").arg(last));
        QCOMPARE(title(Tile::ThemeChoice), QString("Theme"));
        QCOMPARE(storage().getCoreData(keys::languageCode), QString("l%1").arg(last));
        c.openTile(Tile::LanguageChoice);
        QCOMPARE(selected(0), last == 0);
        QVERIFY(selected(last));
    }

    // Stream format: nothing marked until a row is chosen; each row stores its position.
    void streamFormat_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("marked");
        QTest::addColumn<int>("row");
        QTest::newRow("fresh, Default") << "" << -1 << 0;
        QTest::newRow("Default, then MPEGTS") << "0" << 0 << 1;
        QTest::newRow("MPEGTS, then HLS") << "1" << 1 << 2;
        QTest::newRow("HLS, then Default") << "2" << 2 << 0;
        QTest::newRow("unknown text") << "m3u8" << -1 << 2;
        QTest::newRow("a row that is not there") << "" << -1 << 3;
    }
    void streamFormat()
    {
        QFETCH(QString, stored);
        QFETCH(int, marked);
        QFETCH(int, row);
        storage().saveCoreData(keys::streamFormat, stored);
        SettingController c(m_stores.get(), nullptr);
        QCOMPARE(c.streamFormat(), marked);
        c.setStreamFormat(row);
        QCOMPARE(storage().getCoreData(keys::streamFormat), row <= 2 ? QString::number(row) : stored);
        QCOMPARE(c.streamFormat(), row <= 2 ? row : marked);
    }

    // Subtitle size: starts from the stored size (20 when absent or unusable), moves by one within
    // 8 to 72, and is stored as a decimal number.
    void subtitleSize_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("storedAfter");
        QTest::newRow("three up from the default") << "" << QList<int> {1, 1, 1} << 23 << "23.0";
        QTest::newRow("down") << "30.0" << QList<int> {-1} << 29 << "29.0";
        QTest::newRow("up and down") << "30.0" << QList<int> {1, -1} << 30 << "30.0";
        QTest::newRow("not above 72") << "71.0" << QList<int> {1, 1, 1} << 72 << "72.0";
        QTest::newRow("not below 8") << "9.0" << QList<int> {-1, -1} << 8 << "8.0";
        QTest::newRow("stored too large") << "300" << QList<int> {1} << 21 << "21.0";
        QTest::newRow("stored not a number") << "big" << QList<int> {-1} << 19 << "19.0";
    }
    void subtitleSize()
    {
        QFETCH(QString, stored);
        QFETCH(QList<int>, steps);
        QFETCH(int, shown);
        QFETCH(QString, storedAfter);
        storage().saveCoreData(keys::subtitleSize, stored);
        SettingController c(m_stores.get(), nullptr);
        c.openTile(Tile::SubtitleSettings);
        for (int step : steps)
            c.changeSubtitleSize(step);
        QCOMPARE(c.subtitleSize(), shown);
        QCOMPARE(storage().getCoreData(keys::subtitleSize), storedAfter);
        QCOMPARE(m_env->util->getSubtitleSize(), double(shown)); // what the next player reads
    }

    // The two watch-list confirmations clear their own lists in every playlist of the device and
    // leave everything else.
    void clearWatchLists_data()
    {
        QTest::addColumn<int>("tile");
        QTest::addColumn<QStringList>("cleared");
        QTest::addColumn<QStringList>("kept");
        const QStringList movies {keys::watchedMovies, keys::continueWatchMovies};
        const QStringList series {keys::watchedSeries, keys::watchedEpisods};
        const QStringList others {keys::favoriteMovies, keys::favoriteSeries, keys::continueWatchEpisods, keys::lockedChannels};
        QTest::newRow("movies") << int(Tile::ClearMovieWatchList) << movies << series + others;
        QTest::newRow("series") << int(Tile::ClearSeriesWatchList) << series << movies + others;
    }
    void clearWatchLists()
    {
        QFETCH(int, tile);
        QFETCH(QStringList, cleared);
        QFETCH(QStringList, kept);
        load();
        auto second = twoPlaylists();
        QVERIFY(second);
        for (const QString& key : cleared + kept) {
            storage().saveStringData(key, "2001,");
            second->putText(key.toStdString(), "9,");
        }
        const bool movies = tile == Tile::ClearMovieWatchList;
        auto mine = (movies ? content()->state().movies : content()->state().series).first();
        auto other = (movies ? content()->state().series : content()->state().movies).first();
        for (const auto& r : {mine, other}) {
            r->watched = r->liked = true;
            r->progress = 0.5;
        }

        SettingController c(m_stores.get(), nullptr);
        test::StateLog log(content());
        c.clear(tile);
        QVERIFY(log.waitFor(2));
        QCOMPARE(log.states.back().status, ContentProcessStatus::CLEARED);
        for (const QString& key : cleared) {
            QCOMPARE(storage().getStringData(key), QString());
            QCOMPARE(second->getText(key.toStdString()), std::string());
        }
        for (const QString& key : kept) {
            QCOMPARE(storage().getStringData(key), QString("2001,"));
            QCOMPARE(second->getText(key.toStdString()), std::string("9,"));
        }
        QVERIFY(!mine->watched && mine->liked && mine->progress == 0.0);
        QVERIFY(other->watched && other->liked && other->progress == 0.5);
    }

    // Clear Cache drops the cached catalogue of every playlist, so the next load fetches it again;
    // the user's PIN and marks stay (the store rules are tested with the content store).
    void clearCache()
    {
        load();
        load();
        QCOMPARE(catalogueFetches(), 1); // the second load came from the cache
        auto second = twoPlaylists();
        second->putText(std::string(keys::savedMovies.data()), "[]");
        storage().saveCoreData(keys::lockCode, "2468");
        storage().saveStringData(keys::favoriteMovies, ",2001");
        content()->state().movies.first()->liked = true;

        SettingController c(m_stores.get(), nullptr);
        test::StateLog log(content());
        c.clear(Tile::ClearCache);
        QVERIFY(log.waitFor(2));
        QCOMPARE(log.statuses<ContentProcessStatus>(), (std::vector {ContentProcessStatus::CLEAR, ContentProcessStatus::CLEARED}));
        QCOMPARE(storage().getStringData(keys::savedMovies), QString());
        QCOMPARE(second->getText(std::string(keys::savedMovies.data())), std::string());
        QVERIFY(content()->state().movies.first()->liked);
        QCOMPARE(storage().getStringData(keys::favoriteMovies), QString(",2001"));
        QCOMPARE(m_env->util->getLockCode(), QString("2468"));

        load();
        QCOMPARE(catalogueFetches(), 2);
    }

    // The PIN change form: the checks in order, the first failing one marking its fields; success
    // stores the new PIN at once, empties the form and closes it.
    void pinChecks_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("typed"); // current, new, confirmation
        QTest::addColumn<QString>("invalid"); // "c", "n", "k" for the marked fields
        QTest::addColumn<QString>("message");
        const QString required = "Please enter your current password";
        const QString noMatch = "Current password does not match";
        QTest::newRow("all empty") << "" << QStringList {"", "", ""} << "c" << required;
        QTest::newRow("only the new ones") << "" << QStringList {"", "12", "12"} << "c" << required;
        QTest::newRow("wrong current") << "" << QStringList {"1234", "", ""} << "c" << noMatch;
        QTest::newRow("shipped PIN, once another is stored") << "2468" << QStringList {"8053", "12", "12"} << "c" << noMatch;
        QTest::newRow("new empty") << "" << QStringList {"8053", "", "12"} << "n"
                                   << "Please enter a new password";
        QTest::newRow("new and confirmation empty") << "" << QStringList {"8053", "", ""} << "n"
                                                    << "Please enter a new password";
        QTest::newRow("confirmation empty") << "" << QStringList {"8053", "12", ""} << "k"
                                            << "\"PIN code is required";
        QTest::newRow("mismatch") << "" << QStringList {"8053", "12", "13"} << "nk"
                                  << "Password does not match";
        QTest::newRow("shipped PIN, nothing stored") << "" << QStringList {"8053", "1357", "1357"} << ""
                                                     << "";
        QTest::newRow("stored PIN, two characters") << "2468" << QStringList {"2468", "12", "12"} << ""
                                                    << "";
        QTest::newRow("a fifth character is cut") << "" << QStringList {"80531", "12345", "1234"} << ""
                                                  << "";
    }
    void pinChecks()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, typed);
        QFETCH(QString, invalid);
        QFETCH(QString, message);
        storage().saveCoreData(keys::lockCode, stored);
        SettingLockController form(m_stores.get(), nullptr);
        QSignalSpy closed(&form, &SettingLockController::changed);
        Toasts toasts(m_env->util.get());
        form.setCurrent(typed[0]);
        form.setNewPin(typed[1]);
        form.setConfirmation(typed[2]);

        const bool success = invalid.isEmpty();
        QCOMPARE(form.changeLockCode(), success);
        QCOMPARE(form.currentValid(), !invalid.contains('c'));
        QCOMPARE(form.newValid(), !invalid.contains('n'));
        QCOMPARE(form.confirmationValid(), !invalid.contains('k'));
        QCOMPARE(toasts.spy.size(), 1);
        if (!success) {
            QCOMPARE(toasts.messages(), QStringList {message});
            QCOMPARE(toasts.width(0), 400);
            QCOMPARE(toasts.bottomPadding(0), 30);
            QCOMPARE(storage().getCoreData(keys::lockCode), stored);
            QCOMPARE(form.current(), typed[0]); // the texts stay
            QVERIFY(closed.isEmpty());
            return;
        }
        QCOMPARE(toasts.messages(), QStringList {"Your parent account password changed successfully"});
        QCOMPARE(toasts.width(0), 500);
        const QString pin = typed[1].left(4);
        QCOMPARE(storage().getCoreData(keys::lockCode), pin);
        QCOMPARE(m_env->util->getLockCode(), pin);
        QVERIFY(form.current().isEmpty() && form.newPin().isEmpty() && form.confirmation().isEmpty());
        QCOMPARE(closed.size(), 1);
        // Marks set by an earlier attempt are cleared by a later one.
        form.changeLockCode();
        QVERIFY(!form.currentValid() && form.newValid() && form.confirmationValid());
    }

    // The new PIN goes to the playlist service in the background; when the service fails, the form
    // still succeeds and the PIN stays stored here.
    void newPinReachesTheService_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("service up") << "";
        QTest::newRow("service failing") << "http500";
    }
    void newPinReachesTheService()
    {
        QFETCH(QString, fault);
        m_env->session->apiUrl = m_server->base() + "/svc1/api";
        m_env->session->macAddress = "00:1A:79:00:00:01";
        if (!fault.isEmpty())
            m_server->fault("/svc1/api/changeParentPin", fault);
        SettingLockController form(m_stores.get(), nullptr);
        Toasts toasts(m_env->util.get());
        form.setCurrent("8053");
        form.setNewPin("4711");
        form.setConfirmation("4711");
        QVERIFY(form.changeLockCode());
        QCOMPARE(storage().getCoreData(keys::lockCode), QString("4711")); // before any answer
        QTRY_COMPARE(m_server->requests().filter("changeParentPin").filter("\"pin_code\":\"4711\"").size(), 1);
        QCOMPARE(toasts.spy.size(), 1);
        QCOMPARE(storage().getCoreData(keys::lockCode), QString("4711"));
    }

    // The hidden-category editors open only after the parental PIN, asked each time.
    void pinGate_data()
    {
        QTest::addColumn<int>("tile");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("message"); // empty: the editor opens
        QTest::newRow("live, shipped PIN") << int(Tile::HideLiveCategories) << ""
                                           << "8053"
                                           << "";
        QTest::newRow("movies, stored PIN") << int(Tile::HideVodCategories) << "2468"
                                            << "2468"
                                            << "";
        QTest::newRow("series, wrong PIN") << int(Tile::HideSeriesCategories) << ""
                                           << "0000"
                                           << "Current password does not match";
        QTest::newRow("shipped PIN once another is stored") << int(Tile::HideLiveCategories) << "2468"
                                                            << "8053"
                                                            << "Current password does not match";
        QTest::newRow("nothing typed") << int(Tile::HideVodCategories) << ""
                                       << ""
                                       << "Please enter your current password";
        QTest::newRow("not an editor") << int(Tile::ParentControl) << ""
                                       << "8053"
                                       << "-";
    }
    void pinGate()
    {
        QFETCH(int, tile);
        QFETCH(QString, stored);
        QFETCH(QString, pin);
        QFETCH(QString, message);
        storage().saveCoreData(keys::lockCode, stored);
        SettingController c(m_stores.get(), nullptr);
        QSignalSpy opened(&c, &SettingController::dialogRequested);
        QSignalSpy asked(&c, &SettingController::pinRequested);
        Toasts toasts(m_env->util.get());
        if (message == "-") { // the gate opens nothing but the editors
            QVERIFY(!c.unlock(tile, pin));
            QVERIFY(opened.isEmpty());
            return;
        }
        for (int time = 0; time < 2; ++time) {
            c.openTile(tile);
            QCOMPARE(asked.size(), time + 1);
            QCOMPARE(asked.last().at(0).toInt(), tile);
            QCOMPARE(opened.size(), message.isEmpty() ? time : 0);
            QCOMPARE(c.unlock(tile, pin), message.isEmpty());
        }
        if (message.isEmpty()) {
            QCOMPARE(opened.size(), 2);
            QCOMPARE(opened.last().at(0).toInt(), tile);
            QVERIFY(toasts.spy.isEmpty());
        } else {
            QVERIFY(opened.isEmpty());
            QCOMPARE(toasts.messages(), QStringList({message, message}));
            QCOMPARE(toasts.width(0), 400);
        }
    }

    // The editor of each kind: the special categories are never listed; the one stored list keeps
    // the other kinds' ids; with nothing left it is stored as "".
    void categoryEditor_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mine"); // a category of this kind
        QTest::addColumn<QString>("other"); // one of this kind, not yet hidden
        QTest::newRow("live") << "channel"
                              << "2"
                              << "3";
        QTest::newRow("movies") << "movie"
                                << "12"
                                << "13";
        QTest::newRow("series") << "series"
                                << "22"
                                << "23";
    }
    void categoryEditor()
    {
        QFETCH(QString, kind);
        QFETCH(QString, mine);
        QFETCH(QString, other);
        load();
        const QString othersHidden = "2,12,22";
        storage().saveStringData(keys::lockedChannels, othersHidden);
        const QStringList specials {"all", "recent", "continue-watching", "favorites"};
        const ContentState& s = content()->state();
        const CategoryList& all = kind == "channel" ? s.channelCategories : kind == "movie" ? s.movieCategories : s.seriesCategories;
        QVERIFY(std::any_of(all.begin(), all.end(), [&](const auto& c) { return specials.contains(c->id); }));

        LockCategoryController editor(m_stores.get(), kind, nullptr);
        QAbstractItemModelTester tester(editor.categories(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList ids, checked;
        for (int row = 0; row < editor.categories()->rowCount(); ++row) {
            const QModelIndex i = editor.categories()->index(row);
            ids << i.data(LockCategoryRowsModel::IdRole).toString();
            if (i.data(LockCategoryRowsModel::CheckedRole).toBool())
                checked << ids.last();
        }
        QCOMPARE(ids.size(), std::count_if(all.begin(), all.end(), [&](const auto& c) { return !specials.contains(c->id); }));
        for (const QString& special : specials)
            QVERIFY(!ids.contains(special));
        QCOMPARE(checked, QStringList {mine});

        // Showing its own category again and hiding another keeps the other kinds' ids.
        editor.toggle(static_cast<int>(ids.indexOf(mine)));
        editor.toggle(static_cast<int>(ids.indexOf(other)));
        editor.toggle(-1);
        editor.toggle(static_cast<int>(ids.size()));
        QVERIFY(editor.categories()->index(static_cast<int>(ids.indexOf(other))).data(LockCategoryRowsModel::CheckedRole).toBool());
        editor.save();
        QStringList expected = othersHidden.split(',');
        expected.removeAll(mine);
        expected << other;
        const ContentsType k = kind == "channel" ? ContentsType::channel : kind == "movie" ? ContentsType::movie : ContentsType::series;
        QCOMPARE(storage().getLockedCategories(k), expected);
        for (auto otherKind : {ContentsType::channel, ContentsType::movie, ContentsType::series})
            if (otherKind != k)
                QCOMPARE(storage().getLockedCategories(otherKind), othersHidden.split(','));

        // Alone in the list and unchecked: stored as the empty text.
        storage().saveStringData(keys::lockedChannels, "," + kind + ":" + mine);
        LockCategoryController alone(m_stores.get(), kind, nullptr);
        alone.toggle(static_cast<int>(ids.indexOf(mine)));
        alone.save();
        QCOMPARE(storage().getStringData(keys::lockedChannels), QString(""));
    }

    // Each kind numbers its categories on its own: hiding live category 1 leaves movie and series
    // category 1 shown (and unticked in their editors); an entry stored before entries had a kind
    // hides its id everywhere until an editor shows it again for its own kind only.
    void hidingACategoryLeavesTheOtherKinds()
    {
        const QByteArray categories = R"([{"category_id":"1","category_name":"One"},{"category_id":"2","category_name":"Two"}])";
        for (const char* action : {"get_live_categories", "get_vod_categories", "get_series_categories"})
            m_server->answer("/player_api.php", action, categories);
        load();
        auto ticked = [this](const char* kind) {
            LockCategoryController editor(m_stores.get(), kind, nullptr);
            QStringList out;
            for (int row = 0; row < editor.categories()->rowCount(); ++row) {
                const QModelIndex i = editor.categories()->index(row);
                if (i.data(LockCategoryRowsModel::CheckedRole).toBool())
                    out << i.data(LockCategoryRowsModel::IdRole).toString();
            }
            return out;
        };
        {
            LockCategoryController live(m_stores.get(), "channel", nullptr);
            live.toggle(0); // category 1
            live.save();
        }
        QCOMPARE(ticked("channel"), QStringList {"1"});
        QCOMPARE(ticked("movie"), QStringList());
        QCOMPARE(ticked("series"), QStringList());

        storage().saveStringData(keys::lockedChannels, "2");
        QCOMPARE(ticked("movie"), QStringList {"2"});
        {
            LockCategoryController movies(m_stores.get(), "movie", nullptr);
            movies.toggle(1); // category 2 shown again
            movies.save();
        }
        QCOMPARE(ticked("channel"), QStringList {"2"});
        QCOMPARE(ticked("movie"), QStringList());
        QCOMPARE(ticked("series"), QStringList {"2"});
    }

    // The grid's sizes follow the window's height: 720 is the small set, 721 the large one.
    void gridSizes_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("areaWidth");
        QTest::addColumn<int>("tileWidth");
        QTest::addColumn<int>("tileHeight");
        QTest::newRow("720") << 720 << 900 << 210 << 160;
        QTest::newRow("721") << 721 << 1100 << 260 << 210;
    }
    void gridSizes()
    {
        QFETCH(int, height);
        QFETCH(int, areaWidth);
        QFETCH(int, tileWidth);
        QFETCH(int, tileHeight);
        test::QmlWindow qml(m_stores.get(), "Setting.qml");
        QVERIFY(qml.window);
        qml.window->resize(1280, height);
        QVERIFY(qml.show());
        QVERIFY(openSettings(qml));
        QCOMPARE(qml.item("settingGridArea")->width(), qreal(areaWidth));
        QQuickItem* tile = qml.item("settingTile0");
        QCOMPARE(tile->width(), qreal(tileWidth));
        QCOMPARE(tile->height(), qreal(tileHeight));
        QCOMPARE(qml.items("settingTile11").size(), qsizetype(1));
        // Four to a row.
        QVERIFY(qml.item("settingTile4")->y() > tile->y());
        QCOMPARE(qml.item("settingTile3")->y(), tile->y());
    }

    // The language dialog in the window: its height, and a list that scrolls once the rows do not fit.
    void languageDialogInAWindow_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("six") << 6 << 350 << false;
        QTest::newRow("ten") << 10 << 500 << false;
        QTest::newRow("twelve") << 12 << 500 << true;
    }
    void languageDialogInAWindow()
    {
        QFETCH(int, count);
        QFETCH(int, height);
        QFETCH(bool, scrolls);
        QTest::failOnWarning(QRegularExpression("qrc:/qt/qml/Qiro/(Setting|Controls|Home)/(?!.*Error transferring)"));
        storage().saveCoreData(keys::languages, languages(count));
        test::QmlWindow qml(m_stores.get(), "Setting.qml");
        QVERIFY(qml.show(true));
        QVERIFY(openSettings(qml));
        clickAt(qml.window, qml.item("settingTile6"));
        QObject* dialog = openDialog(qml, "languageList");
        QVERIFY(dialog);
        QCOMPARE(dialog->property("height").toInt(), height);
        QCOMPARE(dialog->property("title").toString(), QString("Change Language"));
        auto* list = qml.item("languageList");
        QTRY_COMPARE(list->property("count").toInt(), count);
        QCOMPARE(list->property("contentHeight").toReal() > list->height(), scrolls);
        // The last row, scrolled to where needed, picks its language; the tiles follow at once.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QQuickItem* last = nullptr;
        QTRY_VERIFY((last = [&]() -> QQuickItem* {
            for (QQuickItem* row : qml.items("languageRow"))
                if (row->property("title").toString() == QString("Language %1").arg(count - 1) && row->isVisible())
                    return row;
            return nullptr;
        }()));
        const qreal listTop = list->mapToScene({}).y();
        QTRY_VERIFY(last->mapToScene({}).y() >= listTop && last->mapToScene({0, 40}).y() <= listTop + list->height() + 0.5);
        clickAt(qml.window, last);
        QVERIFY(noDialog(qml));
        QTRY_COMPARE(qml.item("settingTile0")->property("title").toString(), QString("PC-%1").arg(count - 1));
    }

    // The screen in a window, from the home screen: built without a QML warning; stream format,
    // theme, the PIN gate, the PIN form and the subtitle size driven by the mouse and keys; Escape
    // closes dialogs and then the screen.
    void screenInAWindow()
    {
        QTest::failOnWarning(QRegularExpression("qrc:/qt/qml/Qiro/(Setting|Controls|Home)/(?!.*Error transferring)"));
        load();
        test::QmlWindow qml(m_stores.get(), "Setting.qml");
        QVERIFY(qml.show(true));
        QQuickItem* screen = openSettings(qml);
        QVERIFY(screen);
        QTRY_VERIFY(screen->hasActiveFocus());
        QCOMPARE(qml.item("settingTile11")->property("title").toString(), QString("Subtitle Settings"));
        // Every title whole on its one line ("Clear Series Watch List" is the longest).
        const auto titles = qml.items("tileTitle");
        QCOMPARE(titles.size(), 12);
        for (QQuickItem* title : titles) {
            QVERIFY2(!title->property("truncated").toBool(), qPrintable(title->property("text").toString()));
            QCOMPARE(title->property("lineCount").toInt(), 1);
        }

        // Stream format: nothing marked on a fresh installation; Default stores "0" and closes.
        clickAt(qml.window, qml.item("settingTile7"));
        QObject* dialog = openDialog(qml, "streamFormat0");
        QVERIFY(dialog);
        QCOMPARE(dialog->property("width").toInt(), 400);
        QCOMPARE(dialog->property("height").toInt(), 220);
        for (const char* row : {"streamFormat0", "streamFormat1", "streamFormat2"})
            QVERIFY(!qml.item(row)->property("chosen").toBool());
        QTRY_VERIFY(qml.item("streamFormat0")->mapToScene({}).y() > 0);
        clickAt(qml.window, qml.item("streamFormat0"));
        QCOMPARE(storage().getCoreData(keys::streamFormat), QString("0"));
        QVERIFY(noDialog(qml));

        // Theme: the current one framed; another chosen.
        clickAt(qml.window, qml.item("settingTile5"));
        QVERIFY(openDialog(qml, "themePreview1"));
        QVERIFY(qml.item("themePreview0")->property("framed").toBool());
        QVERIFY(!qml.item("themePreview1")->property("framed").toBool());
        QTRY_VERIFY(qml.item("themePreview1")->mapToScene({}).y() > 0);
        clickAt(qml.window, qml.item("themePreview1"));
        QCOMPARE(m_stores->theme()->state().theme, QString("bg_honor.jpg"));
        QCOMPARE(storage().getCoreData(keys::theme), QString("bg_honor.jpg"));
        QVERIFY(noDialog(qml));

        // The PIN gate: a wrong PIN marks the field and opens nothing; at most four characters go in.
        Toasts toasts(m_env->util.get());
        clickAt(qml.window, qml.item("settingTile2"));
        QVERIFY(openDialog(qml, "gatePin"));
        auto* pin = qml.item("gatePin");
        QTRY_VERIFY(pin->hasActiveFocus());
        // It asks for the current PIN, under that PIN's label.
        QCOMPARE(qml.item("gateLabel")->property("text").toString(), QString("Password:"));
        typeText(qml.window, "0000");
        QTest::keyClick(qml.window, Qt::Key_Return); // Enter is OK
        QCOMPARE(toasts.messages(), QStringList {"Current password does not match"});
        QTRY_VERIFY(pin->hasActiveFocus()); // ready for another try
        // The message is 400 wide, 30 above the window's bottom.
        QQuickItem* bar = qml.item("toastBar");
        QTRY_VERIFY(bar->isVisible());
        QTRY_COMPARE(bar->width(), 400.0);
        QCOMPARE(bar->y() + bar->height(), qml.window->height() - 30.0);
        QVERIFY(!pin->property("valid").toBool());
        QVERIFY(qml.item("gatePin"));
        QVERIFY(!qml.item("lockCategoryList"));
        pin->setProperty("text", "");
        pin->forceActiveFocus();
        typeText(qml.window, "80531");
        QCOMPARE(pin->property("text").toString(), QString("8053"));
        QTest::keyClick(qml.window, Qt::Key_Enter); // the keypad's Enter too
        QVERIFY(openDialog(qml, "lockCategoryList"));
        QCOMPARE(qml.item("lockCategoryList")->property("kind").toString(), QString("movie"));
        QTRY_COMPARE(qml.item("lockCategoryRows")->property("count").toInt(), 8); // the devserver's movie categories
        QTest::keyClick(qml.window, Qt::Key_Escape);
        QVERIFY(noDialog(qml));
        // Asked again the next time.
        clickAt(qml.window, qml.item("settingTile2"));
        QVERIFY(openDialog(qml, "gatePin"));
        QVERIFY(!qml.item("lockCategoryList"));
        clickAt(qml.window, qml.item("gateCancel"));
        QVERIFY(noDialog(qml));

        // The PIN form: OK with nothing typed marks only the current PIN's field.
        clickAt(qml.window, qml.item("settingTile0"));
        QVERIFY(openDialog(qml, "currentPin"));
        QTRY_VERIFY(qml.item("lockOk")->mapToScene({}).y() > 0);
        clickAt(qml.window, qml.item("lockOk"));
        QCOMPARE(toasts.messages().last(), QString("Please enter your current password"));
        QVERIFY(!qml.item("currentPin")->property("valid").toBool());
        QVERIFY(qml.item("newPin")->property("valid").toBool());
        QVERIFY(qml.item("confirmPin")->property("valid").toBool());
        // Clicking outside the panel closes it.
        QTest::mouseClick(qml.window, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QVERIFY(noDialog(qml));
        QTRY_VERIFY(screen->hasActiveFocus());

        QTest::keyClick(qml.window, Qt::Key_Escape);
        QTRY_VERIFY(!qml.item("settingScreen"));
        QVERIFY(qml.item("homeScreen"));

        // Opened again: "+" three times shows 23px. The window then closes with the dialog open.
        QVERIFY(openSettings(qml));
        clickAt(qml.window, qml.item("settingTile11"));
        QVERIFY(openDialog(qml, "subtitlePlus"));
        QTRY_VERIFY(qml.item("subtitlePlus")->mapToScene({}).y() > 0);
        for (int i = 0; i < 3; ++i)
            clickAt(qml.window, qml.item("subtitlePlus"));
        QCOMPARE(qml.item("subtitleValue")->property("title").toString(), QString("23px"));
        QCOMPARE(storage().getCoreData(keys::subtitleSize), QString("23.0"));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
