// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/models/catalogue.h"
#include "core/models/special_category.h"
#include "core/models/title_search.h"
#include "core/net/json.h"
#include "core/net/json_doc.h"
#include "core/repositories/catalogue_decode.h"
#include "core/util/memory.h"
#include "core/util/text_arena.h"
#include "support/peak_memory.h"

#include <QTest>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>
#include <thread>

using namespace qiro;

namespace {

// A record map over a JSON object text; the parser keeps the document alive for the test.
struct Map {
    simdjson::dom::parser parser;
    RecordMap map;
    explicit Map(const char* json)
    {
        auto doc = parser.parse(std::string_view(json));
        map.addObject(doc.value().get_object().value());
    }
};

} // namespace

class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void textForm_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("title");
        QTest::newRow("integer") << R"({"id":"1","title":7})"
                                 << "7";
        QTest::newRow("real whole") << R"({"id":"1","title":7.0})"
                                    << "7.0";
        QTest::newRow("real") << R"({"id":"1","title":7.5})"
                              << "7.5";
        QTest::newRow("boolean") << R"({"id":"1","title":true})"
                                 << "true";
        QTest::newRow("text") << R"({"id":"1","title":"News"})"
                              << "News";
        QTest::newRow("empty text") << R"({"id":"1","title":""})"
                                    << "Unknown";
        QTest::newRow("null") << R"({"id":"1","title":null})"
                              << "Unknown";
        QTest::newRow("absent") << R"({"id":"1"})"
                                << "Unknown";
        QTest::newRow("large integer") << R"({"id":"1","title":18446744073709551615})"
                                       << "18446744073709551615";
    }
    void textForm()
    {
        QFETCH(QString, json);
        QFETCH(QString, title);
        Map m(json.toUtf8().constData());
        auto c = CategoryModel::fromJson(m.map);
        QVERIFY(c);
        QCOMPARE(c.value->title, title);
    }

    // Which records a category lists, over one set of records; the one-pass counts of every
    // category agree with it.
    void categoryMembership_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("listed");
        QTest::newRow("all") << "all"
                             << "a b c e";
        QTest::newRow("recent") << "recent"
                                << "a";
        QTest::newRow("favorites") << "favorites"
                                   << "b e";
        QTest::newRow("continue watching") << "continue-watching"
                                           << "b";
        QTest::newRow("own category") << "1"
                                      << "a b";
        QTest::newRow("hidden category") << "h"
                                         << "";
        QTest::newRow("unknown category") << "3"
                                          << "";
        QTest::newRow("the records without one") << ""
                                                 << "e";
        QTest::newRow("letter case counts") << "Favorites"
                                            << "";
    }
    void categoryMembership()
    {
        QFETCH(QString, category);
        QFETCH(QString, listed);
        struct Record {
            const char* id;
            const char* category;
            RecordMarks marks;
        };
        const Record records[] {
            {"a", "1", {.watched = true}},
            {"b", "1", {.liked = true, .inProgress = true}},
            {"c", "2", {}},
            {"d", "h", {.watched = true, .liked = true, .inProgress = true}},
            {"e", "", {.liked = true}},
        };
        const QSet<QString> hidden {"h"};
        const CategoryFilter filter(category);
        CategoryCounts counts;
        QStringList admitted;
        for (const Record& r : records) {
            if (filter.admits(QString::fromLatin1(r.category), hidden, r.marks))
                admitted << QString::fromLatin1(r.id);
            counts.add(QString::fromLatin1(r.category), hidden.contains(QString::fromLatin1(r.category)), r.marks);
        }
        QCOMPARE(admitted.join(' '), listed);
        QCOMPARE(counts.of(category), admitted.size());
        if (filter.special() != SpecialCategory::None)
            QCOMPARE(specialCategoryId(filter.special()), category);
    }

    // A typed text matches a title whatever the letter case of either.
    void titleSearch_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        QTest::newRow("lower in upper") << "NEWS 24"
                                        << "news" << true;
        QTest::newRow("upper in mixed") << "Evening News"
                                        << "NEWS" << true;
        QTest::newRow("accented") << "ÉVORA TV"
                                  << "évora" << true;
        QTest::newRow("empty text") << "News"
                                    << "" << true;
        QTest::newRow("longer than the title") << "News"
                                               << "newsroom" << false;
        QTest::newRow("elsewhere") << "Sports"
                                   << "news" << false;
    }
    void titleSearch()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        const TitleSearch search(text);
        QCOMPARE(search.matches(title), matches);
        QCOMPARE(search.matchesSearchForm(searchForm(title)), matches);
    }

    void channelRules()
    {
        Map a(R"({"stream_id":42,"name":"","tv_archive":1})");
        auto c = ChannelModel::fromJson(a.map);
        QVERIFY(c);
        QCOMPARE(c.value->id, QString("42"));
        QCOMPARE(c.value->title, QString("Unknown"));
        QCOMPARE(c.value->extension, QString("ts"));
        QVERIFY(c.value->tvArchive);
        QVERIFY(!c.value->programs);

        Map b(R"({"name":"X","tv_archive":"1"})");
        c = ChannelModel::fromJson(b.map);
        QCOMPARE(c.value->id, QString("null"));
        QVERIFY(!c.value->tvArchive);
        Map d(R"({"name":"X","tv_archive":1.0})");
        QVERIFY(ChannelModel::fromJson(d.map).value->tvArchive);
    }

    void contentAndEpisodeDefaults()
    {
        Map movie(R"({"id":"5","category_id":"1","title":"A","added":""})");
        auto m = ContentModel::fromJson(movie.map);
        QVERIFY(m);
        QCOMPARE(m.value->extension, QString());
        QCOMPARE(m.value->addedAt, QString("0"));
        QCOMPARE(m.value->rating, QString("0.0"));
        QCOMPARE(m.value->progress, 0.0);

        Map ep(R"({"id":"9","series_id":77,"added":""})");
        auto e = EpisodModel::fromJson(ep.map);
        QVERIFY(e);
        QCOMPARE(e.value->extension, QString("mp4"));
        QCOMPARE(e.value->addedAt, QString());
        QCOMPARE(e.value->season, QString("1"));
        QCOMPARE(e.value->seriesId, QString("77"));
        QCOMPARE(e.value->title, QString("Unknown"));
        Map ep3(R"({"id":"9","season":3,"title":""})");
        e = EpisodModel::fromJson(ep3.map);
        QCOMPARE(e.value->season, QString("3"));
        QCOMPARE(e.value->title, QString()); // an empty text stays empty

        Map season(R"({"season_number":2})");
        auto s = SeasonModel::fromJson(season.map);
        QCOMPARE(s.value->number, QString("2"));
        QCOMPARE(s.value->title, QString("Unknown"));
        Map noNumber(R"({"name":""})");
        QCOMPARE(SeasonModel::fromJson(noNumber.map).value->number, QString("null"));
    }

    void typeErrors_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("json");
        QTest::newRow("category id number") << "category"
                                            << R"({"id":5})";
        QTest::newRow("category id absent") << "category"
                                            << R"({"title":"x"})";
        QTest::newRow("movie liked text") << "content"
                                          << R"({"id":"1","category_id":"1","liked":"true"})";
        QTest::newRow("movie progress text") << "content"
                                             << R"({"id":"1","category_id":"1","progress":"0.5"})";
        QTest::newRow("movie icon number") << "content"
                                           << R"({"id":"1","category_id":"1","icon":3})";
        QTest::newRow("movie category absent") << "content"
                                               << R"({"id":"1"})";
        QTest::newRow("channel icon number") << "channel"
                                             << R"({"stream_id":1,"stream_icon":5})";
        QTest::newRow("episode id number") << "episod"
                                           << R"({"id":5})";
        QTest::newRow("program id number") << "program"
                                           << R"({"id":1,"start_timestamp":"1","stop_timestamp":"2"})";
        QTest::newRow("program channel number") << "program"
                                                << R"({"id":"1","channel_id":3,"start_timestamp":"1","stop_timestamp":"2"})";
        QTest::newRow("program start number") << "program"
                                              << R"({"id":"1","start_timestamp":1,"stop_timestamp":"2"})";
    }
    void typeErrors()
    {
        QFETCH(QString, kind);
        QFETCH(QString, json);
        Map m(json.toUtf8().constData());
        bool built = true;
        if (kind == "category")
            built = bool(CategoryModel::fromJson(m.map));
        else if (kind == "content")
            built = bool(ContentModel::fromJson(m.map));
        else if (kind == "channel")
            built = bool(ChannelModel::fromJson(m.map));
        else if (kind == "episod")
            built = bool(EpisodModel::fromJson(m.map));
        else
            built = bool(ProgramModel::fromJson(m.map));
        QVERIFY(!built);
    }

    // Whether the server kept a programme, and whether the listing says so at all (a null says
    // nothing, like no member).
    void programArchiveAndTitle_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<bool>("stated");
        QTest::newRow("number 1") << "1" << true << true;
        QTest::newRow("text 1") << "\"1\"" << true << true;
        QTest::newRow("number 0") << "0" << false << true;
        QTest::newRow("text 0") << "\"0\"" << false << true;
        QTest::newRow("text true") << "\"true\"" << false << true;
        QTest::newRow("null") << "null" << false << false;
        QTest::newRow("real 1.0") << "1.0" << false << true;
    }
    void programArchiveAndTitle()
    {
        QFETCH(QString, archive);
        QFETCH(bool, expected);
        QFETCH(bool, stated);
        const QByteArray json = R"({"id":"1","start_timestamp":"1","stop_timestamp":"2","has_archive":)" + archive.toUtf8() + "}";
        Map m(json.constData());
        auto p = ProgramModel::fromJson(m.map);
        QVERIFY(p);
        QCOMPARE(p.value->hasArchive, expected);
        QCOMPARE(p.value->archiveStated, stated);
        QVERIFY(!p.value->hasTitle);
        Map silent(R"({"id":"1","start_timestamp":"1","stop_timestamp":"2"})");
        QVERIFY(!ProgramModel::fromJson(silent.map).value->archiveStated);
    }

    // The archive's days as a number or its text; any other type, or a count no archive keeps, is
    // no archive rather than a channel that cannot be read.
    void channelArchiveDays_data()
    {
        QTest::addColumn<QString>("duration");
        QTest::addColumn<int>("days");
        QTest::newRow("number") << "3" << 3;
        QTest::newRow("text") << "\"7\"" << 7;
        QTest::newRow("real") << "2.0" << 2;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("negative") << "-1" << 0;
        QTest::newRow("ten years") << "3650" << 3650;
        QTest::newRow("more") << "3651" << 0;
        QTest::newRow("huge") << "1e300" << 0;
        QTest::newRow("not a number") << "\"week\"" << 0;
        QTest::newRow("null") << "null" << 0;
        QTest::newRow("a list") << "[3]" << 0;
    }
    void channelArchiveDays()
    {
        QFETCH(QString, duration);
        QFETCH(int, days);
        const QByteArray json = R"({"stream_id":1,"tv_archive":1,"tv_archive_duration":)" + duration.toUtf8() + "}";
        Map m(json.constData());
        auto c = ChannelModel::fromJson(m.map);
        QVERIFY(c);
        QCOMPARE(c.value->archiveDays, days);
    }

    // A key is the text before the element's last "-", so ids holding "-" get their progress back.
    void continueWatchingProgress()
    {
        const auto progress = MarkSets::parseContinueList("123-0.45,77:901-0.42,123-0.99,bad,a-b-0.30,x-1:7-0.60,a-b-0.90");
        QCOMPARE(progress.value("123"), 0.45);
        QVERIFY(!progress.contains("1234"));
        QCOMPARE(progress.value("77:901"), 0.42);
        QCOMPARE(progress.value("a-b"), 0.30);
        QCOMPARE(progress.value("x-1:7"), 0.60);
        QVERIFY(!progress.contains("a"));
        QVERIFY(!progress.contains("bad"));
        QVERIFY(MarkSets::parseContinueList("").isEmpty());
    }

    // Category ids, ratings and extensions are made once per distinct value and shared: with
    // hundreds of distinct values, short and long, empty and not ASCII, each record keeps its own.
    void repeatedTextsKeepTheirValues()
    {
        auto category = [](int i) {
            return i % 7 == 0 ? QString() : i % 5 == 0 ? QString("category-%1-long").arg(i % 50) : QString("\u00e9%1").arg(i % 300);
        };
        QByteArray json = "[";
        for (int i = 0; i < 3000; ++i)
            json += QByteArray(i ? "," : "") + "{\"stream_id\":" + QByteArray::number(i) + ",\"category_id\":\"" + category(i).toUtf8()
                + "\",\"rating\":" + QByteArray::number(i % 97) + ",\"container_extension\":\"x" + QByteArray::number(i % 13) + "\"}";
        json += "]";
        const Decoded<ContentModel> d = decodeContents(sharedBytes(json), ContentsType::movie, MarkSets {});
        QCOMPARE(d.status, DecodeStatus::Ok);
        QCOMPARE(d.records.size(), 3000);
        for (int i = 0; i < 3000; ++i) {
            QCOMPARE(d.records[i]->categoryId, category(i));
            QCOMPARE(d.records[i]->rating, QString::number(i % 97));
            QCOMPARE(d.records[i]->extension, "x" + QString::number(i % 13));
        }
    }

    // A list of several megabytes is read in slices on two threads: the records come out whole and
    // in order, also when titles hold the text that separates two elements or when elements are
    // spread over lines; an element that cannot be built is named by its place in the whole list.
    void largeListsReadInSlices_data()
    {
        QTest::addColumn<QString>("title"); // every channel's title; %1 is its number
        QTest::addColumn<QString>("between"); // what separates two elements
        QTest::addColumn<int>("broken"); // the element that cannot be built, or -1
        QTest::addColumn<QString>("error");
        QTest::newRow("plain") << "Channel %1"
                               << "," << -1 << "";
        QTest::newRow("titles holding the separator") << "A},{B %1 },{"
                                                      << "," << -1 << "";
        QTest::newRow("elements on lines") << "Channel %1"
                                           << ",\n  " << -1 << "";
        QTest::newRow("a wrong type late") << "Channel %1"
                                           << "," << 11000 << "element 11000: ";
        QTest::newRow("not an object late") << "Channel %1"
                                            << "," << 11500 << "element 11500 is not an object";
    }
    void largeListsReadInSlices()
    {
        QFETCH(QString, title);
        QFETCH(QString, between);
        QFETCH(int, broken);
        QFETCH(QString, error);
        const int count = 12000;
        QByteArray json = "[";
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                json += between.toUtf8();
            if (i == broken && error.contains("not an object")) {
                json += "5";
                continue;
            }
            const QByteArray icon = i == broken ? QByteArray("[1]")
                                                : "\"http:/"
                                                  "/logos.example/"
                    + QByteArray(200, 'x') + ".png\"";
            json += "{\"num\":" + QByteArray::number(i + 1) + ",\"name\":\"" + title.arg(i).toUtf8()
                + "\",\"stream_id\":" + QByteArray::number(i) + ",\"stream_icon\":" + icon + ",\"category_id\":\"3\"}";
        }
        json += "]";
        QVERIFY(json.size() > 3 * 1024 * 1024);
        const Decoded<ChannelModel> d = decodeChannels(sharedBytes(json), MarkSets {});
        if (broken >= 0) {
            QCOMPARE(d.status, DecodeStatus::ElementError);
            QVERIFY2(d.error.startsWith(error), qPrintable(d.error));
            QVERIFY(d.records.isEmpty());
            return;
        }
        QCOMPARE(d.status, DecodeStatus::Ok);
        QCOMPARE(d.records.size(), count);
        for (int i : {0, 1, 4321, count / 2, count - 1}) {
            QCOMPARE(d.records[i]->id, QString::number(i));
            QCOMPARE(d.records[i]->title, title.arg(i));
            QCOMPARE(d.records[i]->categoryId, QString("3"));
        }
        // The readers kept between lists are let go after a load; the next list makes new ones.
        releaseListReaders();
        const Decoded<ChannelModel> again = decodeChannels(sharedBytes(json), MarkSets {});
        QCOMPARE(again.records.size(), count);
        QCOMPARE(again.records.last()->title, title.arg(count - 1));
    }

    // A large answer stored before it is read is read while its text is given back: the records are
    // the same as when it is kept, its pages are no longer in memory afterwards, and an element of
    // the wrong type still fails the list. Only a list whose slices all parse is stored first.
    void aListReadWhileItsTextIsGivenBack()
    {
        auto channels = [](int broken) {
            QByteArray json = "[";
            for (int i = 0; i < 20000; ++i) {
                const QByteArray icon = i == broken ? QByteArray("[1]")
                                                    : "\"http:/"
                                                      "/logos.example/"
                        + QByteArray(200, 'x') + ".png\"";
                json += QByteArray(i ? "," : "") + "{\"stream_id\":" + QByteArray::number(i) + ",\"name\":\"Channel \u00e9 "
                    + QByteArray::number(i) + "\",\"stream_icon\":" + icon + ",\"category_id\":\"3\"}";
            }
            return json + "]";
        };
        const QByteArray json = channels(-1);
        const Decoded<ChannelModel> kept = decodeChannels(sharedBytes(json), MarkSets {});
        const store::SharedBytes given = sharedBytes(QByteArray(json.constData(), json.size()));
        QVERIFY(isLargeStorableList(given));
        const Decoded<ChannelModel> read = decodeChannels(given, MarkSets {}, ReadMode::ReleaseAsRead);
        QCOMPARE(read.status, DecodeStatus::Ok);
        QCOMPARE(read.records.size(), kept.records.size());
        for (qsizetype i = 0; i < kept.records.size(); ++i) {
            QCOMPARE(read.records[i]->id, kept.records[i]->id);
            QCOMPARE(read.records[i]->title, kept.records[i]->title);
            QCOMPARE(read.records[i]->icon, kept.records[i]->icon);
        }
        // Only pages shared by two slices stay.
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        const auto from = (reinterpret_cast<std::uintptr_t>(given.data()) + page - 1) / page * page;
        const auto to = (reinterpret_cast<std::uintptr_t>(given.data()) + given.size()) / page * page;
        std::vector<unsigned char> resident((to - from) / page);
        QCOMPARE(::mincore(reinterpret_cast<void*>(from), to - from, resident.data()), 0);
        const auto stillIn = std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; });
        QVERIFY2(stillIn * 20 < static_cast<long>(resident.size()),
                 qPrintable(QString("%1 of %2 pages").arg(stillIn).arg(resident.size())));

        const store::SharedBytes wrongType = sharedBytes(channels(15000));
        QVERIFY(isLargeStorableList(wrongType));
        const Decoded<ChannelModel> failed = decodeChannels(wrongType, MarkSets {}, ReadMode::ReleaseAsRead);
        QCOMPARE(failed.status, DecodeStatus::ElementError);
        QVERIFY(failed.records.isEmpty());

        QByteArray broken = json;
        broken.replace(broken.indexOf("\"Channel \u00e9 17000\""), 4, "tru,");
        QVERIFY(!isLargeStorableList(sharedBytes(broken)));
        QVERIFY(!isLargeStorableList(sharedBytes("[" + QByteArray(8 << 20, ' ') + "]")));
        QVERIFY(!isLargeStorableList(sharedBytes(R"([{"stream_id":1}])")));
    }

    // A number that no integer or double can hold costs only its own field, which keeps the
    // number's text: the rest of the list (small or read in slices) and of an answer stays.
    void unreadableNumbersKeepTheirText_data()
    {
        QTest::addColumn<int>("padding"); // plain channels before the odd ones
        QTest::newRow("small list") << 0;
        QTest::newRow("large list") << 12000;
    }
    void unreadableNumbersKeepTheirText()
    {
        QFETCH(int, padding);
        QByteArray json = "[";
        for (int i = 0; i < padding; ++i)
            json += "{\"stream_id\":" + QByteArray::number(i) + ",\"name\":\"Plain " + QByteArray(300, 'p') + "\"},";
        json += "{\"stream_id\":123456789012345678901234567890,\"name\":\"Big id\"},"
                "{\"stream_id\":-99999999999999999999,\"name\":\"1e400 in a title\",\"tv_archive\":1e400},"
                "{\"stream_id\":7,\"name\":\"Tiny\",\"num\":1e-400}]";
        const Decoded<ChannelModel> d = decodeChannels(sharedBytes(json), MarkSets {});
        QCOMPARE(d.status, DecodeStatus::Ok);
        QCOMPARE(d.records.size(), padding + 3);
        QCOMPARE(d.records[padding]->id, QString("123456789012345678901234567890"));
        QCOMPARE(d.records[padding + 1]->id, QString("-99999999999999999999"));
        QCOMPARE(d.records[padding + 1]->title, QString("1e400 in a title"));
        QVERIFY(!d.records[padding + 1]->tvArchive);
        QCOMPARE(d.records[padding + 2]->id, QString("7"));

        const QByteArray movies = R"([{"stream_id":1,"name":"A","category_id":"1","rating":1e400}])";
        const Decoded<ContentModel> m = decodeContents(sharedBytes(movies), ContentsType::movie, MarkSets {});
        QCOMPARE(m.status, DecodeStatus::Ok);
        QCOMPARE(m.records.first()->rating, QString("1e400"));
        const auto doc = JsonDoc::parse(QByteArray(R"({"info":{"duration_secs":1e999,"name":"x"}})"));
        QVERIFY(doc);
        QVERIFY(doc->member("info"));
        QVERIFY(!json::quoteUnreadableNumbers(R"({"a":"1e400","b":[1,2.5,-3e10]})"));
    }

    // A text of 50 MB in one record of a list (a broken or hostile server) is kept as its first
    // 64 KB: the list loads, its other records are whole, and loading holds little more than the
    // answer itself instead of several times it.
    void aHugeTextIsCutWhereItCostsMemory()
    {
        constexpr qsizetype huge = 50 * 1024 * 1024;
        QByteArray json = "[{\"stream_id\":1,\"name\":\"Before\",\"category_id\":\"1\"},{\"stream_id\":2,\"name\":\"";
        json += QByteArray(huge - 1, 'x') + "\u00e9"; // the cut must not split a character either
        json += "\",\"category_id\":\"1\"},{\"stream_id\":3,\"name\":\"After \u00e9\",\"category_id\":\"1\"}]";
        const store::SharedBytes bytes = sharedBytes(json);
        json.clear();
        json.squeeze();
        const qint64 before = test::restartPeakMemory();
        const Decoded<ContentModel> d = decodeContents(bytes, ContentsType::movie, MarkSets {});
        const qint64 grown = test::peakMemory() - before;
        qInfo("loading held %lld MB above the answer", grown >> 20);
        QCOMPARE(d.status, DecodeStatus::Ok);
        QCOMPARE(d.records.size(), 3);
        QCOMPARE(d.records[0]->title, QString("Before"));
        QCOMPARE(d.records[1]->title.size(), 64 * 1024);
        QVERIFY(d.records[1]->title.startsWith("xxxx"));
        QCOMPARE(d.records[2]->title, QString("After \u00e9"));
        QCOMPARE(d.records[2]->id, QString("3"));
        // The parser's copy of the text is the one unavoidable cost (the answer is already held).
        if (test::kMemoryIsMeasurable)
            QVERIFY2(grown < huge + huge / 2, qPrintable(QString("loading held %1 MB more").arg(grown >> 20)));
    }

    // Texts made in an arena read exactly as Qt's own (malformed UTF-8 included), end with a zero
    // character, outlive the arena, and change without touching the texts beside them.
    void textArena_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("ascii") << QByteArray("Golden Station");
        QTest::newRow("accents and CJK") << QByteArray("Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac");
        QTest::newRow("outside the BMP") << QByteArray("\xf0\x9f\x8e\xac film");
        QTest::newRow("malformed") << QByteArray("bad \xff\xfe \xc3 end");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("longer than a slot") << QByteArray(TextArena::kLongText + 10, 'x');
    }
    void textArena()
    {
        QFETCH(QByteArray, utf8);
        const QString expected = QString::fromUtf8(utf8);
        const std::string_view view(utf8.constData(), static_cast<std::size_t>(utf8.size()));
        QStringList kept;
        QList<RecordText> keptUtf8;
        {
            TextArena arena;
            TextArena::Scope scope(arena);
            // Enough texts to fill more than one block, with the tested one among them.
            const std::string filler(1000, 'f');
            for (int i = 0; i < 600; ++i) {
                kept << toQString(i == 300 ? view : std::string_view(filler));
                keptUtf8 << RecordText::fromUtf8(i == 300 ? view : std::string_view(filler));
                if (i == 300)
                    QCOMPARE(kept.last(), expected);
            }
        }
        QCOMPARE(TextArena::current(), nullptr);

        // The same text kept in UTF-8, from the arena's blocks and made alone, reads as Qt's own
        // and outlives the arena; a copy outlives the rest of its block, let go on another thread.
        const RecordText made[] = {keptUtf8[300], RecordText::fromUtf8(view), RecordText(expected)};
        for (const RecordText& t : made) {
            QCOMPARE(t.toString(), expected);
            QVERIFY(t == expected);
            QCOMPARE(t.isEmpty(), utf8.isEmpty());
        }
        QVERIFY(made[0] == made[1]);
        QCOMPARE(keptUtf8[299].toString(), QString(1000, 'f'));
        RecordText copy = keptUtf8[300];
        std::thread([&keptUtf8] { keptUtf8.clear(); }).join();
        QCOMPARE(copy.toString(), expected);
        copy = RecordText();
        QVERIFY(copy.isEmpty());
        QVERIFY(copy.toString().isNull());
        QString text = kept[300];
        QCOMPARE(text, expected);
        QCOMPARE(text.utf16()[text.size()], u'\0');
        QCOMPARE(kept[299], QString(1000, 'f'));
        // A change to one text leaves its neighbours as they were, also once it is the last one
        // holding its block.
        text.append(QStringLiteral("!!"));
        kept[299].append(QStringLiteral("?"));
        QCOMPARE(kept[301], QString(1000, 'f'));
        QCOMPARE(kept[300], expected);
        QCOMPARE(text, expected + QStringLiteral("!!"));
        QString last = kept[598];
        kept.clear();
        last.append(QStringLiteral("tail"));
        last[0] = QLatin1Char('g');
        QCOMPARE(last, QStringLiteral("g") + QString(999, 'f') + QStringLiteral("tail"));
    }

    // Records made in an arena share its blocks: each one stays whole however the others go (in any
    // order, on another thread), outlives the arena, and is aligned as its type needs.
    void recordsInAnArena()
    {
        std::vector<std::shared_ptr<ContentModel>> made;
        {
            TextArena arena;
            TextArena::Scope scope(arena);
            // Several record blocks' worth.
            const int count = static_cast<int>(3 * TextArena::kRecordBlockBytes / sizeof(ContentModel));
            for (int i = 0; i < count; ++i) {
                auto r = makeRecord<ContentModel>();
                r->id = toQString(std::to_string(i));
                r->title = toQString("title " + std::to_string(i));
                made.push_back(std::move(r));
            }
        }
        for (const auto& r : made)
            QCOMPARE(reinterpret_cast<std::uintptr_t>(r.get()) % alignof(ContentModel), std::uintptr_t {0});
        // Every third record is kept; the others go on another thread, last first.
        std::vector<std::pair<int, std::shared_ptr<ContentModel>>> kept;
        std::vector<std::shared_ptr<ContentModel>> dropped;
        for (int i = 0; i < static_cast<int>(made.size()); ++i) {
            if (i % 3 == 0)
                kept.emplace_back(i, std::move(made[i]));
            else
                dropped.push_back(std::move(made[i]));
        }
        made.clear();
        std::thread([&dropped] {
            while (!dropped.empty())
                dropped.pop_back();
        }).join();
        for (const auto& [i, r] : kept) {
            QCOMPARE(r->id, QString::number(i));
            QCOMPARE(r->title, QStringLiteral("title %1").arg(i));
        }
        // A record made with no arena in scope is an ordinary one.
        QCOMPARE(TextArena::current(), nullptr);
        auto plain = makeRecord<ContentModel>();
        plain->title = QStringLiteral("plain");
        QCOMPARE(plain->title, QStringLiteral("plain"));

        // A UTF-8 text past the longest kept is cut where a character starts, in an arena or not.
        const std::string tooLong = std::string(TextArena::kMaxTextBytes - 1, 'x') + "\xc3\xa9";
        const auto longest = static_cast<std::size_t>(TextArena::kMaxTextBytes - 1);
        QCOMPARE(RecordText::fromUtf8(tooLong).utf8().size(), longest);
        TextArena arena;
        TextArena::Scope scope(arena);
        QCOMPARE(RecordText::fromUtf8(tooLong).utf8().size(), longest);
    }

    // A catalogue's records, made on a worker and dropped, are given back to the system when free
    // memory is released, with the allocator set to keep freed memory for the next load as the
    // player sets it: none of their memory stays in the worker's heap.
    void droppedRecordsAreGivenBack()
    {
        if (!test::kMemoryIsMeasurable)
            QSKIP("memory cannot be measured under AddressSanitizer");
        tuneAllocator();
        releaseFreeMemory();
        const qint64 before = test::statusKilobytes("VmRSS:");
        std::vector<std::shared_ptr<ContentModel>> made(100000);
        std::thread([&made] {
            TextArena arena;
            TextArena::Scope scope(arena);
            for (std::size_t i = 0; i < made.size(); ++i) {
                made[i] = makeRecord<ContentModel>();
                made[i]->icon = RecordText::fromUtf8("http://pictures.example/poster/" + std::to_string(i) + ".jpg");
            }
        }).join();
        const qint64 holding = test::statusKilobytes("VmRSS:") - before;
        QVERIFY2(holding > 20 * 1024, qPrintable(QString("the records hold %1 KB").arg(holding)));
        made.clear();
        releaseFreeMemory();
        const qint64 kept = test::statusKilobytes("VmRSS:") - before;
        QVERIFY2(kept < 2 * 1024, qPrintable(QString("%1 of %2 KB still held").arg(kept).arg(holding)));
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
