// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/state_log.h"
#include "support/test_env.h"

#include "core/blocs/localization_bloc.h"
#include "core/blocs/theme_bloc.h"
#include "core/net/json.h"
#include "core/repositories/store_keys.h"
#include "core/util/language_strings.h"

#include <QFile>
#include <QSignalSpy>

using namespace qiro;

// Checks the storage, hidden-category, device id, language, theme, settings and number-formatting
// code through Qt Test, which runs the private slots in the order they are declared. A slot ending
// in _data fills a table, and the slot of the same name then runs once per row, fetching its
// columns by name. Tests that need storage build their own test::TestEnv, so nothing saved in one
// is expected in another. Core data can be written straight away there, while playlist data needs
// initDataStroage to have finished, which is why those tests wait on the coroutine before reading
// or writing.
class TestFoundation : public QObject {
    Q_OBJECT
private slots:
    void boxNames_data()
    {
        // QFETCH looks columns up by these names, so they must match the variable names and types
        // in boxNames().
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("digits") << "12"
                                << "qiro-tv-12";
        QTest::newRow("allowed marks") << "a-B_9"
                                       << "qiro-tv-a-B_9";
        // Replacement is one for one and runs are not collapsed: the six characters of "../../"
        // become six underscores and the later slash a seventh. With no slash or dot left, the id
        // cannot lead out of the storage directory.
        QTest::newRow("path escape") << "../../etc/x"
                                     << "qiro-tv-______etc_x";
        QTest::newRow("spaces and dots") << "my list.v2"
                                         << "qiro-tv-my_list_v2";
        // The accented letter is one QChar but two UTF-8 bytes; the single underscore shows that
        // characters are replaced, not bytes.
        QTest::newRow("non-ascii") << "Liste\u00e9"
                                   << "qiro-tv-Liste_";
        QTest::newRow("empty") << ""
                               << "qiro-tv-";
    }
    void boxNames()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QCOMPARE(StorageRepository::setBoxName(id), name);
    }

    void emptyStoresReadEmpty()
    {
        // No playlist is selected in this test, so only the core store takes writes.
        test::TestEnv env;
        QCOMPARE(env.storage->getCoreData(keys::lockCode), QString());
        QCOMPARE(env.storage->getCoreData(keys::subtitleSize), QString());
        env.storage->saveCoreData(keys::theme, "bg_main.jpg");
        QCOMPARE(env.storage->getCoreData(keys::theme), QString("bg_main.jpg"));
        // No playlist store yet: reads are empty, writes go nowhere, nothing fails.
        QCOMPARE(env.storage->getStringData(keys::watchedMovies), QString());
        // Had this write landed anywhere, the list read next would hold "1" instead of being
        // empty.
        env.storage->saveStringData(keys::watchedMovies, "1");
        QVERIFY(env.storage->getWatchedContents(ContentsType::movie).isEmpty());
    }

    void listKeysByKind()
    {
        test::TestEnv env;
        // QCoro::waitFor spins an event loop until the coroutine ends and hands back its result,
        // here whether the store could be opened.
        QVERIFY(QCoro::waitFor(env.storage->initDataStroage("12")));
        QVERIFY(env.storage->getWatchedContents(ContentsType::channel).isEmpty()); // not [""]
        env.storage->saveStringData(keys::watchedChannels, "5,6");
        // The leading comma matters: a favorites list keeps the empty part, so ",3-4" reads as ""
        // and "3-4", while the locked categories read from ",7,8" drop it and give just 7 and 8.
        env.storage->saveStringData(keys::favoriteEpisods, ",3-4");
        env.storage->saveStringData(keys::lockedChannels, ",7,8");
        QCOMPARE(env.storage->getWatchedContents(ContentsType::channel), QStringList({"5", "6"}));
        QCOMPARE(env.storage->getFavoriteContents(ContentsType::episod), QStringList({"", "3-4"}));
        // These kinds have no list of their own in the watched and favorite lookups, and asking
        // for one gives an empty list, not an error.
        QVERIFY(env.storage->getWatchedContents(ContentsType::program).isEmpty());
        QVERIFY(env.storage->getFavoriteContents(ContentsType::m3u).isEmpty());
        // One string under lockedChannels serves all three kinds, because entries without a kind
        // count for each of them.
        for (auto kind : {ContentsType::movie, ContentsType::series, ContentsType::channel})
            QCOMPARE(env.storage->getLockedCategories(kind), QStringList({"7", "8"}));
        for (auto kind : {ContentsType::episod, ContentsType::program, ContentsType::m3u, ContentsType::none})
            QVERIFY(env.storage->getLockedCategories(kind).isEmpty());
    }

    // The hidden categories: an entry names its kind ("movie:1"), one without a kind (stored before
    // entries had one) hides its id in every kind; a category id may hold ":" itself.
    void hiddenCategoriesByKind_data()
    {
        // The stored text comes first, then the ids expected for each kind, in the order they
        // appear in that text.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("channel");
        QTest::addColumn<QStringList>("movie");
        QTest::addColumn<QStringList>("series");
        QTest::newRow("nothing") << "" << QStringList() << QStringList() << QStringList();
        QTest::newRow("stored before kinds") << ",7,8" << QStringList {"7", "8"} << QStringList {"7", "8"} << QStringList {"7", "8"};
        QTest::newRow("one kind each") << "channel:1,movie:1,series:2" << QStringList {"1"} << QStringList {"1"} << QStringList {"2"};
        // Channels get the bare 1 and then 3. Movies meet 1 twice, as "movie:1" and as the bare
        // entry, but list it once. Series get only the bare 1.
        QTest::newRow("mixed") << "movie:1,1,channel:3" << QStringList {"1", "3"} << QStringList {"1"} << QStringList {"1"};
        // Only a known kind before the first colon counts as a prefix. "Sport" is none, so the
        // whole entry is an id for every kind; "movie:Kids: 6+" is cut at its first colon and
        // leaves "Kids: 6+".
        QTest::newRow("a colon in an id") << "Sport: Live,movie:Kids: 6+" << QStringList {"Sport: Live"}
                                          << QStringList {"Sport: Live", "Kids: 6+"} << QStringList {"Sport: Live"};
        // An empty id hides nothing: a record without a category stays listed.
        QTest::newRow("an empty id of a kind") << "movie:,channel:" << QStringList() << QStringList() << QStringList();
    }
    void hiddenCategoriesByKind()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, channel);
        QFETCH(QStringList, movie);
        QFETCH(QStringList, series);
        test::TestEnv env;
        QVERIFY(QCoro::waitFor(env.storage->initDataStroage("12")));
        env.storage->saveStringData(keys::lockedChannels, stored);
        QCOMPARE(env.storage->getLockedCategories(ContentsType::channel), channel);
        QCOMPARE(env.storage->getLockedCategories(ContentsType::movie), movie);
        QCOMPARE(env.storage->getLockedCategories(ContentsType::series), series);
        // The same stored text is checked again through the lookup object, which must agree with
        // the lists above.
        const HiddenCategories hidden = env.storage->hiddenCategories();
        for (const auto& [kind, ids] :
             {std::pair {ContentsType::channel, channel}, {ContentsType::movie, movie}, {ContentsType::series, series}}) {
            for (const QString& id : ids) {
                QVERIFY(hidden.hides(kind, id));
                // Episodes have no hidden categories, so even a bare entry must not match them.
                QVERIFY(!hidden.hides(ContentsType::episod, id));
            }
            // No row uses the id 99. For rows whose lists are empty this is the only lookup made,
            // as the inner loop has nothing to run on.
            QVERIFY(!hidden.hides(kind, "99"));
        }
    }

    // An editor stores its kind's ids among the others' entries; an entry without a kind keeps
    // hiding its id in the other kinds.
    void hiddenCategoriesOfOneKindReplaced_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("movieIds"); // what the movie editor stores
        QTest::addColumn<QString>("result");
        // Splitting an empty string gives one empty entry, which must vanish and not show up in
        // the result.
        QTest::newRow("into nothing") << "" << QStringList {"1", "2"} << "movie:1,movie:2";
        QTest::newRow("nothing left") << ",movie:1" << QStringList() << "";
        // Entries of other kinds keep their order, and the edited kind's new ids go to the end,
        // wherever its old ones stood.
        QTest::newRow("others kept") << "channel:1,movie:1,series:1" << QStringList {"4"} << "channel:1,series:1,movie:4";
        // The bare 1 is spelled out in place as channel:1 and series:1, since it can no longer
        // speak for movies; the editor's own id then follows as movie:1.
        QTest::newRow("an entry without a kind, kept") << "1" << QStringList {"1"} << "channel:1,series:1,movie:1";
        // The movie editor dropped 1, so it is hidden no longer among movies, but it still is for
        // channels and series. Its two spelled-out entries come before channel:2 because the bare
        // entry stood there.
        QTest::newRow("an entry without a kind, shown again") << "1,channel:2" << QStringList() << "channel:1,series:1,channel:2";
        // Spelling out the bare 1 would give a second channel:1, and the editor passes 1 twice;
        // both repeats are dropped.
        QTest::newRow("each once") << "channel:1,1" << QStringList {"1", "1"} << "channel:1,series:1,movie:1";
    }
    void hiddenCategoriesOfOneKindReplaced()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, movieIds);
        QFETCH(QString, result);
        // Built from the split text directly, with no storage involved. It is const and withIdsOf
        // leaves it as it was, so it can serve as the reference for the other kinds below.
        const HiddenCategories before(stored.split(','));
        const HiddenCategories after(before.withIdsOf(ContentsType::movie, movieIds));
        QCOMPARE(after.entries().join(','), result);
        // Expected ids are the editor's without repeats, in order of first appearance.
        QStringList unique;
        for (const QString& id : movieIds)
            if (!unique.contains(id))
                unique << id;
        QCOMPARE(after.idsOf(ContentsType::movie), unique);
        // The text of the entries may change, as when a bare one is spelled out, but what the
        // other kinds hide must not.
        for (auto kind : {ContentsType::channel, ContentsType::series})
            QCOMPARE(after.idsOf(kind), before.idsOf(kind));
    }

    // The store of a playlist stays open once opened (its lock with it), held by the repository
    // alone: the test keeps no reference of its own.
    void selectingAnotherPlaylistKeepsTheFirstOpen()
    {
        test::TestEnv env;
        QVERIFY(QCoro::waitFor(env.storage->initDataStroage("12")));
        // A weak_ptr does not keep the store alive, so expired() later tells whether the
        // repository still holds it.
        const std::weak_ptr<store::FrameStore> store12 = env.storage->playlistStore();
        env.storage->saveStringData(keys::favoriteMovies, ",1");
        QVERIFY(QCoro::waitFor(env.storage->initDataStroage("7")));
        // Reads go to the playlist selected last, so the favorite saved under 12 must not show
        // under 7.
        QCOMPARE(env.storage->getStringData(keys::favoriteMovies), QString());
        QVERIFY(!store12.expired());
        QVERIFY(env.storage->isStoreOpen("qiro-tv-12"));
        QVERIFY(QFile::exists(env.dir.path() + "/localData/qiro-tv-12.lock"));
        QVERIFY(QCoro::waitFor(env.storage->initDataStroage("12")));
        QVERIFY(env.storage->playlistStore() == store12.lock()); // reused, not reopened
        QCOMPARE(env.storage->getStringData(keys::favoriteMovies), QString(",1"));
    }

    void closedPlaylistStoreReadsEmptyAndDropsWrites()
    {
        test::TestEnv env;
        QVERIFY(QCoro::waitFor(env.storage->initDataStroage("9")));
        env.storage->saveStringData(keys::watchedMovies, "1,");
        // Stores are closed by box name, not by playlist id, hence the conversion. Waiting lets
        // the close finish before the checks.
        QCoro::waitFor(env.storage->closeStore(StorageRepository::setBoxName("9")));
        QVERIFY(!env.storage->isStoreOpen("qiro-tv-9"));
        QCOMPARE(env.storage->getStringData(keys::watchedMovies), QString());
        // With the selected store closed, the save reports false. The dropped "2," must also not
        // turn up after reopening, where "1," is expected.
        QVERIFY(!env.storage->saveStringData(keys::watchedMovies, "2,"));
        QCOMPARE(env.storage->getStringData(keys::watchedMovies), QString());
        // Selecting it again opens it afresh with what reached the disk.
        QVERIFY(QCoro::waitFor(env.storage->initDataStroage("9")));
        QCOMPARE(env.storage->getStringData(keys::watchedMovies), QString("1,"));
    }

    void deviceIdIsMadeOnceAndKept()
    {
        QString systemId = "{4C4C4544-0042-3510-8052-B4C04F4E3732}";
        // The lambda captures by reference, so assigning systemId later changes what the
        // environment reports as the machine's id.
        test::TestEnv env([&] { return systemId; });
        QVERIFY(QCoro::waitFor(env.util->getDeviceId()));
        // The braces are stripped and a platform prefix is put in front.
        QCOMPARE(env.session->deviceId, QString("WINDOWS-4C4C4544-0042-3510-8052-B4C04F4E3732"));
        QCOMPARE(env.storage->getCoreData(keys::windowsDeviceId), env.session->deviceId);
        systemId = "{11111111-2222-3333-4444-555555555555}";
        // Clearing the session leaves the stored id as the only source of the old value. If the id
        // were made anew, the changed systemId would show in the result.
        env.session->deviceId.clear();
        QVERIFY(QCoro::waitFor(env.util->getDeviceId()));
        QCOMPARE(env.session->deviceId, QString("WINDOWS-4C4C4544-0042-3510-8052-B4C04F4E3732"));
    }

    void machineIdAsGuid()
    {
        // This has 32 hex digits but a space among them, 33 characters in all; such input gives an
        // empty string.
        QCOMPARE(UtilRepository::formatAsGuid("4c4c454400423510805 2b4c04f4e3732").isEmpty(), true);
        QCOMPARE(UtilRepository::formatAsGuid("4c4c4544004235108052b4c04f4e3732"), QString("4C4C4544-0042-3510-8052-B4C04F4E3732"));
        const QString here = UtilRepository::systemMachineId();
        // The value differs per machine, so only its length is checked: 32 digits and four hyphens
        // make 36.
        if (QFile::exists("/etc/machine-id"))
            QCOMPARE(here.size(), 36);
    }

    void textLookup()
    {
        test::TestEnv env;
        QCOMPARE(env.util->getText("live_tv", "Live TV"), QString("Live TV"));
        // Selecting brings its own word table; a key missing from it, like "movies" below, falls
        // back to the text the caller passes.
        env.util->language()->select("fr", LanguageStrings::Words {{"live_tv", "TV en direct"}});
        QCOMPARE(env.util->getText("live_tv", "Live TV"), QString("TV en direct"));
        QCOMPARE(env.util->getText("movies", "Movies"), QString("Movies"));
    }

    void selectingLanguages()
    {
        test::TestEnv env;
        env.storage->saveCoreData(keys::languages,
                                  R"([{"code":"en","name":"English","words":{"live_tv":"Live TV"}},)"
                                  R"({"code":"fr","name":"Français","words":{"live_tv":"TV en direct","n":5}}])");
        // Sets the current code before the bloc is built, so that selecting "en" is no change and
        // emits nothing.
        env.util->language()->select("en", std::nullopt);
        LocalizationBloc bloc(env.storage, env.util);
        test::StateLog log(&bloc);

        bloc.selectLanguage("en"); // already selected
        QVERIFY(log.states.empty());

        bloc.selectLanguage("fr");
        // Both states are already logged when selectLanguage returns, without an event loop: first
        // SELECT, then SELECTED with the new code.
        QCOMPARE(log.states.size(), std::size_t(2));
        QCOMPARE(log.states[0].status, LocalizationProcessStatus::SELECT);
        QCOMPARE(log.states[1], (LocalizationState {LocalizationProcessStatus::SELECTED, "fr"}));
        QCOMPARE(env.storage->getCoreData(keys::languageCode), QString("fr"));
        QCOMPARE(env.util->getText("live_tv", "x"), QString("TV en direct"));
        QVERIFY(!env.util->language()->data().contains("n")); // a word that is not text is left out

        // A code differing in case is a change, but needs an exact match for its words.
        bloc.selectLanguage("FR");
        QCOMPARE(log.states.size(), std::size_t(4));
        // The log keeps growing, so the second selection's states are at index 2 and 3.
        QCOMPARE(log.states[3].selectedCode, QString("FR"));
        QCOMPARE(env.util->language()->code(), QString("FR"));
        // No entry has the code "FR", so the words loaded for "fr" stay in use; without them this
        // would return the fallback "x".
        QCOMPARE(env.util->getText("live_tv", "x"), QString("TV en direct"));
    }

    void selectingThemes()
    {
        test::TestEnv env;
        ThemeBloc bloc(env.storage);
        QCOMPARE(bloc.state().theme, QString("bg_black.jpg"));
        test::StateLog log(&bloc);
        bloc.selectTheme("");
        QCOMPARE(log.states.size(), std::size_t(2));
        // The SELECT state still carries the previous theme; the new one arrives only with
        // SELECTED.
        QCOMPARE(log.states[0], (ThemeState {ThemeProcessStatus::SELECT, "bg_black.jpg"}));
        QCOMPARE(log.states[1], (ThemeState {ThemeProcessStatus::SELECTED, ""}));
        // An empty theme is a valid choice and is kept empty in the state; only the file lookup
        // turns it into a default image.
        QCOMPARE(ThemeBloc::backgroundFile(bloc.state().theme), QString("background.jpg"));
        bloc.selectTheme("bg_honor.jpg");
        QCOMPARE(env.storage->getCoreData(keys::theme), QString("bg_honor.jpg"));
        QCOMPARE(ThemeBloc::backgroundFile(bloc.state().theme), QString("bg_honor.jpg"));
    }

    void deploymentSettings()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath("good.ini");
        QFile f(good);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[service]\nbootstrap_endpoints=http://127.0.0.1:1/api, http://127.0.0.1:2/api\n"
                "alphabet=0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ\n");
        // Closing flushes the buffered text to disk, which load() needs as it opens the file by
        // its path.
        f.close();
        QString error;
        auto s = DeploymentSettings::load(good, &error);
        // On failure QVERIFY2 returns from the slot, so the lines below use s only when it holds
        // settings.
        QVERIFY2(s, qPrintable(error));
        // The space after the comma in the file is not part of the second endpoint.
        QCOMPARE(s->bootstrapEndpoints, QStringList({"http://127.0.0.1:1/api", "http://127.0.0.1:2/api"}));
        QCOMPARE(s->alphabet.left(3), QString("012"));
        // The file written above has no such key, so this value comes from a default.
        QCOMPARE(s->defaultParentalPin, QString("8053"));

        QFile bad(dir.filePath("bad.ini"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // An alphabet this short makes the whole load fail, and the error must name the key at
        // fault.
        bad.write("[service]\nalphabet=abc\n");
        bad.close();
        QVERIFY(!DeploymentSettings::load(dir.filePath("bad.ini"), &error));
        QVERIFY(error.contains("alphabet"));
        QVERIFY(!DeploymentSettings::load(dir.filePath("missing.ini"), &error));

        // The ":/" prefix reads from Qt's resources built into the binary, so this checks the
        // settings the program carries with it.
        auto shipped = DeploymentSettings::load(":/qiro/qiro-player.ini", &error);
        QVERIFY2(shipped, qPrintable(error));
        QCOMPARE(shipped->bootstrapEndpoints.size(), 2);
        QCOMPARE(shipped->fallbackEndpoints.size(), 5);
        QCOMPARE(shipped->defaultParentalPin, QString("8053"));
        for (const QString& e : shipped->bootstrapEndpoints + shipped->fallbackEndpoints)
            QVERIFY2(QUrl(e).host().endsWith(".invalid"), qPrintable(e));
    }

    void doubleTextForm_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Whole numbers keep ".0", so the text still reads as a double and not as an integer.
        QTest::newRow("whole") << 7.0 << "7.0";
        QTest::newRow("half") << 7.5 << "7.5";
        // 0.1 has no exact binary form; the text must be the short one, not the long run of digits
        // of the value really stored.
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("negative") << -2.25 << "-2.25";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("long") << 8.123456789 << "8.123456789";
        // Large values switch to an exponent with an explicit sign, and no ".0" is added there.
        QTest::newRow("large") << 1e21 << "1e+21";
    }
    void doubleTextForm()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(json::formatDouble(value)), text);
    }
};

// Supplies main() with a QCoreApplication, enough for the event loops the coroutine waits need,
// with no display. The .moc include after it is required because a class with Q_OBJECT is defined
// in a source file.
QTEST_GUILESS_MAIN(TestFoundation)
#include "tst_foundation.moc"
