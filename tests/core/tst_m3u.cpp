// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/m3u/m3u_parser.h"
#include "core/m3u/xmltv_guide.h"
#include "support/gzip.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace qiro;

namespace {

// Runs a playlist's raw bytes through the two steps in order: decodePlaylistText turns them into
// UTF-8, then parseM3u reads that. storage is declared before the view because the decoded text
// may be kept there, so it has to stay alive until parseM3u returns. Tests that set no marks get
// the empty default, so nothing in their results should be liked or watched.
M3uParseResult parse(const QByteArray& text, const M3uMarks& marks = {})
{
    std::string storage;
    const std::string_view utf8 = decodePlaylistText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), storage);
    return parseM3u(utf8, marks, SpecialTitles {});
}

// Keeps the order of the list, so a comparison with its result checks the order of the categories
// as well as which ones exist.
QStringList ids(const CategoryList& list)
{
    QStringList out;
    for (const auto& c : list)
        out << c->id;
    return out;
}

// Four entries that cover the three kinds of record: the path says live, movie or series. Ids are
// the entry's position counted from 0, so News One is 0, Big Film 1 and the two Dark Hills
// episodes 2 and 3. workedExample and encodings depend on these positions and names, so add new
// cases elsewhere.
const QByteArray kWorked = "#EXTM3U\n"
                           "#EXTINF:-1 tvg-name=\"News One\" tvg-logo=\"L1\" group-title=\"News\",News One\n"
                           "http://host/live/1.ts\n"
                           "#EXTINF:-1 tvg-name=\"Big Film\" group-title=\"Action,Drama\",Big Film\n"
                           "http://host/movie/u/p/2.mp4\n"
                           "#EXTINF:-1 tvg-name=\"Dark Hills S02 E05\" group-title=\"Drama\",Dark Hills S02 E05\n"
                           "http://host/series/u/p/3.mp4\n"
                           "#EXTINF:-1 tvg-name=\"Dark Hills S02 E06\" group-title=\"Drama\",Dark Hills S02 E06\n"
                           "http://host/series/u/p/4.mp4\n";

// A guide around 2026-12-15 18:30 local time (the tests run in UTC).
const QByteArray kGuide
    = "<?xml version=\"1.0\"?>\n<tv>\n"
      "<channel id=\"news.tv\"><display-name>NEWS 24</display-name></channel>\n"
      "<channel id=\"x.film\"><display-name>Other Name</display-name><display-name>Film One</display-name></channel>\n"
      "<programme start=\"20261215183000 +0100\" stop=\"20261215193000 +0100\" channel=\"news.tv\">"
      "<title lang=\"en\">Evening &amp; News</title><title lang=\"fr\">Soir</title></programme>\n"
      "<programme start=\"20261215180000\" stop=\"20261215190000\" channel=\"x.film\"><title>Film</title></programme>\n"
      "<programme start=\"20261210180000 +0000\" stop=\"20261210190000 +0000\" channel=\"news.tv\"><title>Old</title></programme>\n"
      "<programme start=\"20261222180000 +0000\" stop=\"20261222190000 +0000\" channel=\"news.tv\"><title>Far</title></programme>\n"
      "<programme start=\"20261215200000 +0000\" stop=\"20261215210000 +0000\" channel=\"unknown\"><title>Nobody's</title></programme>\n"
      "<programme start=\"20261215190000 +0000\" stop=\"20261215200000 +0000\" channel=\"news.tv\"><title>Late</title></programme>\n"
      "</tv>\n";

// One channel for each way of matching against kGuide. Channel 1 has the tvg-id "NEWS.tv", which
// differs from the guide's "news.tv" only in case. Channel 2 has no tvg-id, and its name fits the
// second display name of x.film, not the first. Channel 3 fits nothing and must stay without
// programmes.
const QList<GuideChannel> kChannels {{"1", "NEWS.tv", "News"}, {"2", "", "film one"}, {"3", "", "Nothing"}};

// What one run of the reader leaves behind. The guide is filled while the bytes are fed, so it can
// hold programmes even when whole is false. brokenGuides relies on that and also expects an error
// text in this case.
struct Read {
    XmltvGuide guide;
    bool whole = false;
    QString error;
};

// Feeds bytes in chunks of the given size, as a download would deliver them. piece must be greater
// than 0, or the loop would never advance. With empty input the loop is skipped and finish() alone
// decides the outcome.
Read readGuide(const QByteArray& bytes, qsizetype piece)
{
    Read r;
    // A fixed moment instead of the real clock, so the window does not move with the day of the
    // run. It is a local time while the edge rows of xmltvGuide_data carry a +0000 offset, so the
    // two agree only when the local zone is UTC.
    const QDateTime now(QDate(2026, 12, 15), QTime(18, 0));
    XmltvReader reader(kChannels, XmltvGuide::windowAround(now), r.guide);
    // The last chunk is cut to what is left: 10 bytes in pieces of 7 arrive as 7 and then 3. A
    // refused chunk ends the feeding, but finish() is still called so that the result and the
    // error text are read in the same way for good and broken input.
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        if (!reader.feed(QByteArrayView(bytes.constData() + at, std::min(piece, bytes.size() - at))))
            break;
    r.whole = reader.finish();
    r.error = reader.error();
    return r;
}

// value() gives an empty list for a channel the guide does not hold, so an absent channel and one
// without programmes look alike here. A test that must tell them apart asks programmes.contains()
// itself.
QStringList titles(const XmltvGuide& g, const QString& channel)
{
    QStringList out;
    for (const GuideProgramme& p : g.programmes.value(channel))
        out << p.title;
    return out;
}

} // namespace

using test::gzip;

// Qt Test runs each private slot as a test and calls a slot with the suffix _data first to get its
// rows. The tests share no members, only the constant inputs above, so they do not depend on the
// order in which they run. Two of them also read playlists from the corpus directory.
class TestM3u : public QObject {
    Q_OBJECT
private slots:
    void workedExample()
    {
        // The two marks have different forms. A movie is marked by its bare id, here "1" for Big
        // Film. An episode is marked by the series id, a dash and the episode id, so "DarkHills-3"
        // means the second episode and must leave the first one unwatched.
        M3uMarks marks;
        marks.favoriteMovies = {"1"};
        marks.watchedEpisods = {"DarkHills-3"};
        const auto r = parse(kWorked, marks);
        QVERIFY(r.diagnostics.isEmpty());
        const auto& l = r.lists;
        QCOMPARE(l.channels.size(), 1);
        QCOMPARE(l.channels[0]->id, QString("0"));
        QCOMPARE(l.channels[0]->title, QString("News One"));
        QCOMPARE(l.channels[0]->icon, QString("L1"));
        QCOMPARE(l.channels[0]->categoryId, QString("News"));
        QCOMPARE(l.channels[0]->extension, QString("ts"));
        // Two built-in categories stand before the playlist's own groups. Movies differ from
        // channels and series here: their first one is "continue-watching" and not "recent".
        QCOMPARE(ids(l.channelCategories), QStringList({"recent", "favorites", "News"}));

        QCOMPARE(l.movies.size(), 1);
        QCOMPARE(l.movies[0]->id, QString("1"));
        QCOMPARE(l.movies[0]->categoryId, QString("Action;Drama")); // the comma would split it in the stored lists
        QVERIFY(l.movies[0]->liked);
        QCOMPARE(ids(l.movieCategories), QStringList({"continue-watching", "favorites", "Action;Drama"}));
        QCOMPARE(l.movieCategories[2]->title, QString("Action,Drama"));
        QCOMPARE(l.movieCategories[0]->title, QString("Continue Watching Movies"));

        QCOMPARE(l.series.size(), 1);
        const auto& s = l.series[0];
        QCOMPARE(s->id, QString("DarkHills"));
        // The title is the text before the season tag with its trailing space kept, while the id
        // is the same text with the spaces taken out. The id is what marks are compared with, so a
        // change to how it is made would lose stored favourites.
        QCOMPARE(s->title, QString("Dark Hills "));
        QCOMPARE(s->rating, QString("0.0"));
        QCOMPARE(s->addedAt, QString("0"));
        QCOMPARE(s->seasons->size(), 1);
        QCOMPARE(s->seasons->at(0)->title, QString("Season 2"));
        QCOMPARE(s->seasons->at(0)->number, QString("2"));
        QCOMPARE(s->episods->size(), 2);
        QCOMPARE(s->episods->at(0)->id, QString("2"));
        QCOMPARE(s->episods->at(1)->id, QString("3"));
        QCOMPARE(s->episods->at(0)->title, QString("Dark Hills S02 E05"));
        QCOMPARE(s->episods->at(0)->season, QString("2"));
        QVERIFY(!s->episods->at(0)->watched);
        QVERIFY(s->episods->at(1)->watched);
        QCOMPARE(ids(l.seriesCategories), QStringList({"recent", "favorites", "Drama"}));
        QCOMPARE(l.seriesCategories[0]->title, QString("Recently Viewed Series"));
    }

    // Most published playlists carry no attributes at all; a text that is no playlist (an error
    // page, a JSON answer) has no #EXTINF line and gives nothing.
    void plainPlaylistsAndNonPlaylists_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("plain entries") << QByteArray("#EXTM3U\n#EXTINF:-1,News\nhttp://host/1.ts\n#EXTINF:-1,Sport 2\nhttp://host/2.ts\n")
                                       << QStringList({"News", "Sport 2"});
        // The page holds both a tvg-name and a stream address, so a parser that looked only for
        // those would wrongly make a channel of it.
        QTest::newRow("html page") << QByteArray("<html><body>404 tvg-name=\"x\" http://host/1.ts</body></html>") << QStringList();
        QTest::newRow("json answer") << QByteArray(R"({"user_info":{"auth":0}})") << QStringList();
    }
    void plainPlaylistsAndNonPlaylists()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, titles);
        const auto r = parse(text);
        QStringList got;
        for (const auto& c : r.lists.channels)
            got << c->title;
        QCOMPARE(got, titles);
        // The built-in categories appear only for a kind that has at least one record. Without
        // this a web page would still yield "recent" and "favorites", and an error answer would
        // look like a playlist. The next check asks the same of movies and series, which no row
        // here contains.
        QCOMPARE(r.lists.channelCategories.isEmpty(), titles.isEmpty());
        QVERIFY(r.lists.movieCategories.isEmpty() && r.lists.seriesCategories.isEmpty());
    }

    // Entries as real playlists write them: any duration, options between the line and the URL,
    // https, CRLF, names only at the end of the line, commas inside quoted attributes.
    void realWorldEntries()
    {
        const QByteArray text = "#EXTM3U x-tvg-url=\"http://e/g.xml\"\r\n"
                                "#EXTINF:0 tvg-id=\"a\" group-title=\"G\",Zero\r\n"
                                "https://host/zero.m3u8\r\n"
                                "  #EXTINF: -1 tvg-id=\"b\" user-agent=\"Mozilla/5.0 (KHTML,like Gecko)\",Quoted, Name (720p)\r\n"
                                "#EXTVLCOPT:http-user-agent=Mozilla\r\n"
                                "\r\n"
                                "  http://host/b.m3u8  \r\n"
                                "#EXTINF:300 tvg-id=\"c\" tvg-name=\"\",Three Hundred\n"
                                "rtmp://host/live\n"
                                "#EXTINF:-1 tvg-id=\"d\",No URL\n"
                                "#EXTINF:-1 tvg-id=\"e\" tvg-logo=\"http://l/e.png\",Ten\n"
                                "http://vodhost.example/e.ts\n"
                                "#EXTINF:-1 group-title=\"A,B\",The Good, the Bad and the Ugly\n"
                                "http://host/movie/gbu.mkv\n";
        const auto r = parse(text);
        const auto& l = r.lists;
        QCOMPARE(l.channels.size(), 2);
        QCOMPARE(l.channels[0]->id, QString("0"));
        QCOMPARE(l.channels[0]->title, QString("Zero"));
        QCOMPARE(l.channels[0]->m3uUrl, QString("https://host/zero.m3u8"));
        QCOMPARE(l.channels[0]->categoryId, QString("G"));
        // The name starts at the first comma outside quotes. The comma in the quoted user agent is
        // passed over, and the later one in "Quoted, Name (720p)" stays part of the name.
        // Splitting at the last comma would leave only "Name (720p)".
        QCOMPARE(l.channels[1]->title, QString("Quoted, Name (720p)"));
        // The address line has spaces on both sides and a CRLF, and an option line and an empty
        // line stand between it and its #EXTINF line. None of that may end the entry early or get
        // into the stored URL.
        QCOMPARE(l.channels[1]->m3uUrl, QString("http://host/b.m3u8"));
        QCOMPARE(l.channels[1]->categoryId, QString("Uncategorized"));
        // "vod" anywhere in the URL (the host here) makes a movie; ids count skipped entries too.
        QCOMPARE(l.movies.size(), 2);
        // Positions from 0 are Zero 0, Quoted 1, Three Hundred 2, No URL 3 and Ten 4. Entries 2
        // and 3 give no record but still use up their numbers, so Ten keeps 4 instead of becoming
        // 2.
        QCOMPARE(l.movies[0]->id, QString("4"));
        QCOMPARE(l.movies[0]->title, QString("Ten"));
        QCOMPARE(l.movies[1]->title, QString("The Good, the Bad and the Ugly"));
        QCOMPARE(l.movies[1]->categoryId, QString("A;B"));
        // Two entries are dropped, the rtmp one and the one without an address, but a single
        // message is expected. The number of diagnostics is therefore not the number of dropped
        // entries.
        QCOMPARE(r.diagnostics.size(), 1);
        QVERIFY2(r.diagnostics[0].startsWith("parsing m3u error 3, "), qPrintable(r.diagnostics[0]));
        QCOMPARE(ids(l.channelCategories), QStringList({"recent", "favorites", "G", "Uncategorized"}));
    }

    // Every id made for a record goes into comma-joined lists (favourites, watched, hidden
    // categories): with commas in titles and groups, a mark stored as the store joins and splits
    // it is found again on the next reading, and only on the record it was made for.
    void idsSurviveTheCommaJoinedLists()
    {
        // The titles are chosen to collide: "Law, Order" split at its comma would give the names
        // of the two other series, Law and Order. The last entry puts a comma into a movie group
        // for the same check on category ids.
        const QByteArray text = "#EXTM3U\n"
                                "#EXTINF:-1 tvg-name=\"Law, Order S01 E01\" group-title=\"Crime\",x\nhttp://h/series/1.mp4\n"
                                "#EXTINF:-1 tvg-name=\"Law, Order S01 E02\" group-title=\"Crime\",x\nhttp://h/series/2.mp4\n"
                                "#EXTINF:-1 tvg-name=\"Law S01 E01\" group-title=\"Crime\",x\nhttp://h/series/3.mp4\n"
                                "#EXTINF:-1 tvg-name=\"Order S01 E01\" group-title=\"Crime\",x\nhttp://h/series/4.mp4\n"
                                "#EXTINF:-1 tvg-name=\"Film\" group-title=\"Kids, Family\",Film\nhttp://h/movie/5.mp4\n";
        const auto first = parse(text).lists;
        QCOMPARE(first.series.size(), 3);
        QStringList made;
        // Collects the ids in the form in which they are stored, which for an episode is series
        // id, dash, episode id. Checking the episode id alone would miss a comma that comes in
        // through the series part.
        for (const auto& s : first.series) {
            made << s->id;
            for (const auto& e : *s->episods)
                made << e->seriesId + "-" + e->id;
        }
        for (const auto& list : {first.movieCategories, first.seriesCategories, first.channelCategories})
            made << ids(list);
        for (const QString& id : made)
            QVERIFY2(!id.contains(','), qPrintable(id));

        const auto& lawAndOrder = first.series[0];
        // Joins and splits the way the stored list does. One entry "a" becomes ",a" and then the
        // set of "" and "a", so the marks also contain an empty string, which must not match any
        // record. An id with a comma would come back as two entries and miss its own record.
        auto stored = [](QStringList entries) {
            const QStringList pieces = ("," + entries.join(',')).split(','); // as the favourites list is kept
            return QSet<QString>(pieces.begin(), pieces.end());
        };
        M3uMarks marks;
        marks.favoriteSeries = stored({lawAndOrder->id});
        marks.watchedEpisods = stored({lawAndOrder->id + "-" + lawAndOrder->episods->at(1)->id});
        const auto again = parse(text, marks).lists;
        QCOMPARE(again.series[0]->id, lawAndOrder->id); // the same id on every reading
        QVERIFY(again.series[0]->liked);
        QVERIFY(!again.series[1]->liked && !again.series[2]->liked);
        QVERIFY(!again.series[0]->episods->at(0)->watched);
        QVERIFY(again.series[0]->episods->at(1)->watched);
    }

    // Covers how episodes become series and seasons. Only entries next to each other with the same
    // series id are joined, so Foo, Foo, Bar-Baz, Foo gives three series and the id Foo twice.
    void seasonsAndGrouping()
    {
        const QByteArray text = "#EXTM3U\n"
                                "#EXTINF:-1 tvg-name=\"Foo S01 E01\" group-title=\"A\",x\nhttp://h/series/1.mp4\n"
                                "#EXTINF:-1 tvg-name=\"Foo S10 E01\" group-title=\"A\",x\nhttp://h/series/2.mp4\n"
                                "#EXTINF:-1 tvg-name=\"Bar-Baz S00 E01\" group-title=\"B,C\",x\nhttp://h/series/3.mp4\n"
                                "#EXTINF:-1 tvg-name=\"Foo S10 E02\" group-title=\"A\",x\nhttp://h/series/4.mp4\n"
                                "#EXTINF:-1 tvg-name=\"No Tag\" group-title=\"A\",x\nhttp://h/series/5.mp4\n";
        const auto r = parse(text);
        const auto& s = r.lists.series;
        QCOMPARE(s.size(), 3); // Foo, BarBaz, Foo again: only neighbours group
        QCOMPARE(s[0]->id, QString("Foo"));
        QCOMPARE(s[0]->seasons->size(), 2);
        QCOMPARE(s[0]->seasons->at(0)->title, QString("Season 1"));
        QCOMPARE(s[0]->seasons->at(0)->number, QString("1"));
        QCOMPARE(s[0]->seasons->at(1)->title, QString("Season 10"));
        // Only leading zeros are dropped from a season: S01 gives "1", but S10 keeps its last zero
        // and gives "10".
        QCOMPARE(s[0]->seasons->at(1)->number, QString("10"));
        QCOMPARE(s[1]->id, QString("BarBaz"));
        // For S00 nothing is left once the leading zeros are gone, so the title ends right after
        // the space.
        QCOMPARE(s[1]->seasons->at(0)->title, QString("Season "));
        QCOMPARE(s[2]->id, QString("Foo"));
        QCOMPARE(s[2]->episods->size(), 1); // the last series has its episodes too
        // The one message belongs to "No Tag": its address says series, but its name has no season
        // and episode tag to group by, so it becomes no record.
        QCOMPARE(r.diagnostics.size(), 1);
        // Series groups treat a comma differently from movie groups: "B,C" is cut to "B" here,
        // where a movie would get "B;C". A appears once although two separate series belong to it.
        QCOMPARE(ids(r.lists.seriesCategories), QStringList({"recent", "favorites", "A", "B"}));
    }

    void encodings()
    {
        QByteArray bom = "\xEF\xBB\xBF" + kWorked;
        QCOMPARE(parse(bom).lists.channels.size(), 1);

        // The searched text ends in a quote, so only the tvg-name attribute changes and the name
        // after the comma stays "News One". The title expected below therefore also shows that a
        // filled tvg-name wins over the name at the end of the line.
        QString text = QString::fromUtf8(kWorked).replace("News One\"", "Nouvelles \u00e9t\u00e9\"");
        // FF FE marks little-endian UTF-16. utf16() returns the units in the byte order of the
        // machine, so this input is right only on a little-endian one. Each unit takes two bytes,
        // hence the doubled size.
        QByteArray utf16("\xFF\xFE");
        utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        auto r = parse(utf16);
        QCOMPARE(r.lists.channels.size(), 1);
        QCOMPARE(r.lists.channels[0]->title, QString("Nouvelles \u00e9t\u00e9"));

        QByteArray broken = kWorked;
        // C3 opens a two-byte UTF-8 sequence, but 28 is an opening bracket and cannot continue it.
        // The entry must survive with a replacement character in its title, since one bad byte
        // must not cost the user the whole playlist.
        broken.replace("News One\"", "News \xC3\x28One\"");
        r = parse(broken);
        QCOMPARE(r.lists.channels.size(), 1);
        QVERIFY(r.lists.channels[0]->title.contains(QChar(0xFFFD)));
    }

    void everyCorpusPlaylist()
    {
        // The macro must expand to a quoted string, because the path is formed by joining two
        // literals. The loop looks one folder deep, so a playlist placed directly in m3u or two
        // levels down is not tested.
        const QDir root(QIRO_CORPUS_DIR "/m3u");
        QStringList files;
        for (const QString& sub : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString& f : QDir(root.filePath(sub)).entryList({"*.m3u", "*.m3u8"}))
                files << root.filePath(sub + "/" + f);
        // Guards against an empty or wrong corpus directory, with which the loop below would run
        // zero times and the test would pass without reading anything.
        QVERIFY(files.size() >= 17);
        for (const QString& path : files) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const auto r = parse(f.readAll());
            QVERIFY2(r.entries > 0, qPrintable(path));
            // Series are left out of this sum, so a corpus file with nothing but series would fail
            // here even if it were read correctly.
            const int read = r.lists.channels.size() + r.lists.movies.size();
            QVERIFY2(read > 0, qPrintable(path));
            for (const auto& c : r.lists.channels)
                QVERIFY2(c->m3uUrl.toString().contains("http:") || c->m3uUrl.toString().contains("https:"),
                         qPrintable(path + ": " + c->m3uUrl));
        }
    }

    // An entry's user agent and referrer (option lines before or after its EXTINF line, or its
    // attributes) are kept beside the records by stream URL; entries without them are not listed,
    // and one entry's options never reach the next.
    void streamHeaders()
    {
        const QByteArray text
            = "#EXTM3U\n"
              "#EXTINF:-1 group-title=\"A\",After\n"
              "#EXTVLCOPT:http-user-agent=Agent One/1.0\n"
              "#EXTVLCOPT:http-referrer=http://one.example/\n"
              "http://h/live/1.ts\n"
              "#EXTINF:-1 group-title=\"A\",Plain\n"
              "http://h/live/2.ts\n"
              "#EXTVLCOPT:http-user-agent=Before\r\n"
              "#EXTINF:-1 group-title=\"A\",Before\r\n"
              "http://h/live/3.ts\r\n"
              "#EXTINF:-1 user-agent=\"Attr Agent\" http-referrer=\"http://attr.example/?a=1,b=2\" group-title=\"A\",Attributes\n"
              "http://h/live/4.ts\n"
              "#EXTINF:-1 group-title=\"A\",Last\n"
              "http://h/live/5.ts\n";
        const auto r = parse(text);
        QCOMPARE(r.lists.channels.size(), 5);
        // Five channels but three header records: the map is keyed by stream URL and holds only
        // entries that set something. A missing key, not an empty record, stands for no options.
        QCOMPARE(r.headers.size(), 3);
        QCOMPARE(r.headers.value("http://h/live/1.ts"), (StreamHeaders {"Agent One/1.0", "http://one.example/"}));
        // The option line comes after the address of entry 2, which closed that entry, so it
        // belongs to the next one. The value must also lose its carriage return, and the referrer
        // that was not given stays empty.
        QCOMPARE(r.headers.value("http://h/live/3.ts"), (StreamHeaders {"Before", ""}));
        QCOMPARE(r.headers.value("http://h/live/4.ts"), (StreamHeaders {"Attr Agent", "http://attr.example/?a=1,b=2"}));
        QVERIFY(!r.headers.contains("http://h/live/2.ts") && !r.headers.contains("http://h/live/5.ts"));
        QCOMPARE(r.lists.channels[3]->title, QString("Attributes")); // the records keep their fields
    }

    void guideAddresses_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QStringList>("urls");
        QTest::newRow("one") << QByteArray("#EXTM3U x-tvg-url=\"http://a/g.xml\"") << QStringList {"http://a/g.xml"};
        QTest::newRow("two") << QByteArray("#EXTM3U x-tvg-url=\"http://a/g.xml.gz, http://b/g.xml\"")
                             << QStringList {"http://a/g.xml.gz", "http://b/g.xml"};
        QTest::newRow("url-tvg") << QByteArray("#EXTM3U url-tvg=\"http://c/epg.xml\" tvg-shift=\"0\"") << QStringList {"http://c/epg.xml"};
        // Both attributes are read, x-tvg-url first, and a repeated address is kept once: "a/1"
        // and "a/1,a/2" give two addresses, not three.
        QTest::newRow("both, repeated") << QByteArray("#EXTM3U x-tvg-url=\"http://a/1\" url-tvg=\"http://a/1,http://a/2\"")
                                        << QStringList {"http://a/1", "http://a/2"};
        QTest::newRow("none") << QByteArray("#EXTM3U") << QStringList {};
        QTest::newRow("not a header") << QByteArray("#EXTINF:-1 x-tvg-url=\"http://a/1\",x") << QStringList {};
    }
    void guideAddresses()
    {
        QFETCH(QByteArray, header);
        QFETCH(QStringList, urls);
        const auto r = parse(header + "\r\n#EXTINF:-1 tvg-id=\"n.tv\" group-title=\"A\",News\nhttp://h/live/1.ts\n");
        QCOMPARE(r.guideUrls, urls);
        // The list of channels to match is filled only when the header names a guide. Without an
        // address there is nothing to match, so the channel with a tvg-id is expected to be left
        // out.
        QCOMPARE(r.guideChannels.size(), urls.isEmpty() ? 0 : 1);
        if (!urls.isEmpty())
            QCOMPARE(r.guideChannels.first().tvgId, QString("n.tv"));
    }

    void guideTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("utc"); // invalid: unreadable
        const QDate d(2026, 12, 15);
        // The offset is subtracted to reach UTC: 18:30 at +0100 is 17:30. With a negative offset
        // it adds, so 18:30 at -0230 is 21:00 in the next row.
        QTest::newRow("east of UTC") << "20261215183000 +0100" << QDateTime(d, QTime(17, 30), Qt::UTC);
        QTest::newRow("west of UTC") << "20261215183000 -0230" << QDateTime(d, QTime(21, 0), Qt::UTC);
        // As the tests run in UTC, this row cannot tell whether a time without an offset is taken
        // as UTC or as local time.
        QTest::newRow("no offset") << "20261215183000" << QDateTime(d, QTime(18, 30), Qt::UTC);
        QTest::newRow("no seconds") << "202612151830 +0000" << QDateTime(d, QTime(18, 30), Qt::UTC);
        QTest::newRow("across midnight") << "20261215003000 +0100" << QDateTime(d.addDays(-1), QTime(23, 30), Qt::UTC);
        QTest::newRow("no month 13") << "20261315183000 +0100" << QDateTime();
        QTest::newRow("short") << "2026121518" << QDateTime();
        // A zone name is refused as a whole. Reading the digits and ignoring the rest would put
        // the programme at the wrong hour without a sign of it.
        QTest::newRow("bad offset") << "20261215183000 CET" << QDateTime();
    }
    void guideTimes()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, utc);
        const auto t = XmltvGuide::parseTime(text);
        QCOMPARE(t.has_value(), utc.isValid());
        if (t)
            QCOMPARE(*t, utc.toSecsSinceEpoch());
    }

    // The guide matched to the playlist's channels by tvg-id (any case), else by a display name;
    // only the window from yesterday to three days ahead; the first title; plain or gzip, given
    // in any pieces.
    void xmltvGuide_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("piece");
        QTest::addColumn<QStringList>("film"); // the titles of channel 2
        // The edge programme is inserted last in the document, yet it is expected before Film when
        // it starts earlier. The guide is thus ordered by start time, not by the order of the
        // file.
        const QStringList film {"Film"}, withEdge {"Film", "Edge"}, edgeFirst {"Edge", "Film"};
        QTest::newRow("plain, whole") << kGuide << int(kGuide.size()) << film;
        // Seven bytes is shorter than most tags and time stamps here, so names, attributes and the
        // &amp; entity are cut across calls and the reader has to carry its state from one to the
        // next.
        QTest::newRow("plain, 7-byte pieces") << kGuide << 7 << film;
        QTest::newRow("gzip, whole") << gzip(kGuide) << (1 << 20) << film;
        // A gzip header takes at least ten bytes, so even the header is spread over several pieces
        // and the format has to be recognised from the first few bytes.
        QTest::newRow("gzip, 5-byte pieces") << gzip(kGuide) << 5 << film;
        // Now is 2026-12-15 18:00: the window runs from 2026-12-14 00:00 to 2026-12-18 18:00.
        auto edge = [](const char* start, const char* stop) {
            QByteArray g = kGuide;
            return g.replace("</tv>",
                             QByteArray("<programme start=\"") + start + " +0000\" stop=\"" + stop
                                 + " +0000\" channel=\"x.film\"><title>Edge</title></programme>\n</tv>");
        };
        // A programme stays when it starts before the window's end and stops after the window's
        // beginning, with both comparisons strict. A start at 17:59 on the 18th is kept and one at
        // 18:00 is dropped. A stop at 00:01 on the 14th is kept and one at 00:00 is dropped.
        QTest::newRow("starts a minute before the end") << edge("20261218175900", "20261218190000") << 64 << withEdge;
        QTest::newRow("starts at the end") << edge("20261218180000", "20261218190000") << 64 << film;
        QTest::newRow("starts a minute after the end") << edge("20261218180100", "20261218190000") << 64 << film;
        QTest::newRow("ends a minute into yesterday") << edge("20261213230000", "20261214000100") << 64 << edgeFirst;
        QTest::newRow("ends as yesterday begins") << edge("20261213230000", "20261214000000") << 64 << film;
        QTest::newRow("ends a minute before yesterday") << edge("20261213230000", "20261213235900") << 64 << film;
        QTest::newRow("starts as yesterday begins") << edge("20261214000000", "20261214010000") << 64 << edgeFirst;
    }
    void xmltvGuide()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, piece);
        QFETCH(QStringList, film);
        const Read r = readGuide(bytes, piece);
        QVERIFY2(r.whole, qPrintable(r.error));
        // Four programmes name news.tv, but Old on the 10th and Far on the 22nd lie outside the
        // window. The first also shows that &amp; is decoded and that the French title does not
        // replace the English one.
        QCOMPARE(titles(r.guide, "1"), (QStringList {"Evening & News", "Late"}));
        QCOMPARE(titles(r.guide, "2"), film);
        QVERIFY(!r.guide.programmes.contains("3"));
        QCOMPARE(r.guide.programmes.value("1").first().start, QDateTime(QDate(2026, 12, 15), QTime(17, 30), Qt::UTC).toSecsSinceEpoch());

        // In the shape of the Xtream guide: Base64 titles; on air at 17:45 UTC the first programme.
        const auto shaped = r.guide.programsOf("1", QDateTime(QDate(2026, 12, 15), QTime(17, 45), Qt::UTC));
        QCOMPARE(shaped.programs.size(), 2);
        QCOMPARE(QByteArray::fromBase64(shaped.programs[0]->title.toLatin1()), QByteArray("Evening & News"));
        QCOMPARE(shaped.current, shaped.programs[0]);
        // Written out and read back, the guide must keep titles and times.
        const auto back = XmltvGuide::fromJson(r.guide.toJson());
        QVERIFY(back);
        QCOMPARE(titles(*back, "1"), titles(r.guide, "1"));
        QCOMPARE(back->programmes.value("2").first().stop, r.guide.programmes.value("2").first().stop);
    }

    // A guide that breaks off or turns invalid keeps what was read before; what is not XMLTV
    // gives nothing; none of it fails loudly.
    void brokenGuides_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kept"); // programmes of channel 1
        // The offset where the programme Late begins. Up to there channel 1 has one programme
        // inside the window, Evening & News, which is why the rows that break at or after this
        // point expect 1.
        const qsizetype cut = kGuide.indexOf("<programme start=\"20261215190000");
        // Thirty bytes further the text ends inside the digits of the start attribute, so the
        // unfinished element must not be counted.
        QTest::newRow("cut off") << kGuide.left(cut + 30) << 1;
        QTest::newRow("garbage inside") << kGuide.left(cut) + "<programme <<< & >>>" << 1;
        // Of the 40 bytes removed, the last 8 are the gzip trailer and the rest is compressed
        // data, so the text itself ends too early and not just its checksum.
        QTest::newRow("cut gzip") << gzip(kGuide).left(gzip(kGuide).size() - 40) << 1;
        QTest::newRow("not XML") << QByteArray("{\"epg\": []}") << 0;
        // This page is well-formed XML, so only its content shows that it is not a guide; the
        // parser's own error check would let it through.
        QTest::newRow("a web page") << QByteArray("<html><body>Not found</body></html>") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
    }
    void brokenGuides()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kept);
        const Read r = readGuide(bytes, 64);
        QVERIFY(!r.whole);
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(r.guide.programmes.value("1").size(), kept);
    }

    // The huge corpus playlist: its entries with stream options are found.
    void hugePlaylistKeepsHttpsAndNames()
    {
        QFile f(QIRO_CORPUS_DIR "/m3u/huge/iptv-org-5-snapshots-huge.m3u");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const auto r = parse(f.readAll());
        // An exact number for one particular file: replacing the corpus playlist means updating
        // this value and reviewing the limits below it.
        QCOMPARE(r.entries, 54172);
        int https = 0, unknown = 0;
        for (const auto& c : r.lists.channels) {
            // The comparison gives a bool that is added as 0 or 1.
            https += c->m3uUrl.toString().startsWith("https:");
            unknown += c->title == "Unknown";
        }
        for (const auto& m : r.lists.movies)
            unknown += m->title == "Unknown";
        QVERIFY2(https > 10000, qPrintable(QString::number(https)));
        QVERIFY2(unknown < 20, qPrintable(QString::number(unknown)));
        QVERIFY(r.lists.channels.size() + r.lists.movies.size() > 45000);
        QVERIFY2(r.headers.size() > 500, qPrintable(QString::number(r.headers.size())));
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header; without it
// the class would lack its meta-object code.
QTEST_GUILESS_MAIN(TestM3u)
#include "tst_m3u.moc"
