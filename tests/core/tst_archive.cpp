// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Replaying past programmes: which programmes can be replayed, the addresses of an Xtream archive
// in the server's zone and of every M3U catch-up mode, what an M3U entry says about its archive,
// the server's zone from its login answer, and the choice between the two Xtream forms against the
// devserver.

#include "support/devserver.h"
#include "support/test_env.h"

#include "core/m3u/m3u_parser.h"
#include "core/net/http_client.h"
#include "core/registry/session.h"
#include "core/repositories/archive_address.h"
#include "core/repositories/player_repository.h"
#include "core/repositories/xtream_account.h"

#include <QDateTime>
#include <QTest>

using namespace qiro;

namespace {

// 2026-01-15 20:30 UTC to 21:15, looked at three hours after it started.
constexpr qint64 kStart = 1768509000;
// 1768511700, which is 45 minutes or 2700 seconds after the start. Both lengths turn up in the
// expected addresses, because the Xtream forms count minutes and the M3U templates count seconds.
constexpr qint64 kStop = kStart + 45 * 60;
// 1768519800, the value expected for {now}, {timestamp} and {lutc}. It lies 10800 seconds after
// the start, so {offset:60} has to give 180.
constexpr qint64 kNow = kStart + 3 * 3600;
// The archive's reach is compared in seconds, so the replayable rows build their edges from this:
// three days are 259200 seconds.
constexpr qint64 kDay = 24 * 3600;

// Builds a channel whose archive is already usable, so that in m3uAddress only the address, the
// mode and the template decide the result; replayable overwrites the archive flag and the days.
// The id "7" differs from the 77 in the xc rows, which shows that their stream number is taken
// from the address and not from the channel.
ChannelModel m3uChannel(const QString& url, const QString& mode, const QString& source)
{
    ChannelModel c;
    c.id = "7";
    c.m3uUrl = url;
    c.catchupMode = mode;
    c.catchupSource = source;
    c.archiveDays = 3;
    c.tvArchive = true;
    return c;
}

} // namespace

// Qt Test calls each function ending in _data first and then runs its namesake once for every row.
// The address, zone, span and playlist tests work on values built in memory with a fixed time;
// just the last two tests start a devserver and use the real clock.
class TestArchive : public QObject {
    Q_OBJECT

private slots:
    // The start is read in the server's zone, east or west of UTC; a zone it does not name, or
    // names wrongly, is UTC. The length is in minutes, a started minute counting whole.
    void xtreamAddress_data()
    {
        // The start is the same instant in every row, so a difference in the expected text comes
        // from the zone alone. The stop changes in the last row only, where the length is the
        // point.
        QTest::addColumn<QString>("zone");
        QTest::addColumn<qint64>("stop");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("minutes");
        QTest::newRow("UTC") << "UTC" << kStop << "2026-01-15:20-30"
                             << "45";
        // Tokyo is nine hours ahead: 20:30 plus 9:00 is 05:30 on the 16th, so the date has to move
        // along with the hour.
        QTest::newRow("east: Tokyo, the next day") << "Asia/Tokyo" << kStop << "2026-01-16:05-30"
                                                   << "45";
        // An offset of 5:30 turns 20:30 into 02:00 of the next day; an offset cut to whole hours
        // would miss this by 30 minutes.
        QTest::newRow("east by a half hour") << "Asia/Kolkata" << kStop << "2026-01-16:02-00"
                                             << "45";
        // In January New York is five hours behind, giving 15:30. The offset has to be the one
        // valid on the programme's date, as the summer one would give 16:30.
        QTest::newRow("west: New York in winter") << "America/New_York" << kStop << "2026-01-15:15-30"
                                                  << "45";
        QTest::newRow("no zone named") << "" << kStop << "2026-01-15:20-30"
                                       << "45";
        // A zone name that cannot be resolved must still give a usable address, so the expected
        // start equals that of the UTC row.
        QTest::newRow("a zone nobody knows") << "Mars/Olympus" << kStop << "2026-01-15:20-30"
                                             << "45";
        // 2701 seconds are 45 minutes and one second, and the length is rounded up to 46. Rounding
        // down would cut off the programme's last second.
        QTest::newRow("a second into the next minute") << "UTC" << kStop + 1 << "2026-01-15:20-30"
                                                       << "46";
    }
    void xtreamAddress()
    {
        QFETCH(QString, zone);
        QFETCH(qint64, stop);
        QFETCH(QString, start);
        QFETCH(QString, minutes);
        // The zone goes through serverTimeZone here, so each row checks the reading of the name
        // together with the address made from it.
        const XtreamArchive account {"http://xc.example:8080", "user1", "pass1", serverTimeZone(zone)};
        const QStringList urls = xtreamArchiveUrls(account, "101", {kStart, stop});
        // The order matters as well as the text: the path form comes first and the script form
        // second, and archiveUrl tries them in that order (see xtreamFallback).
        QCOMPARE(urls,
                 (QStringList {"http://xc.example:8080/timeshift/user1/pass1/" + minutes + "/" + start + "/101.ts",
                               "http://xc.example:8080/streaming/timeshift.php?username=user1&password=pass1&stream=101&start=" + start
                                   + "&duration=" + minutes}));
    }

    // The zone as the login answer names it; anything but a known zone's name reads as UTC.
    void serverZone_data()
    {
        // The text is raw JSON that the test places as the value of "server_info", so a row can
        // send any JSON type there and not just an object.
        QTest::addColumn<QByteArray>("serverInfo");
        QTest::addColumn<QString>("zone");
        QTest::newRow("named") << QByteArray(R"({"timezone":"Asia/Tokyo"})") << "Asia/Tokyo";
        QTest::newRow("a number") << QByteArray(R"({"timezone":9})") << "UTC";
        QTest::newRow("null") << QByteArray(R"({"timezone":null})") << "UTC";
        QTest::newRow("absent") << QByteArray(R"({"url":"x"})") << "UTC";
        QTest::newRow("unknown") << QByteArray(R"({"timezone":"Mars/Olympus"})") << "UTC";
        // The whole value is a JSON string here. Although it spells a real zone, it is not a
        // "timezone" member and must not be taken for one.
        QTest::newRow("server_info not an object") << QByteArray(R"("Europe/Paris")") << "UTC";
    }
    void serverZone()
    {
        QFETCH(QByteArray, serverInfo);
        QFETCH(QString, zone);
        // The answer is filled in by hand as a successful JSON reply, so no server is needed to
        // evaluate a login.
        HttpResponse answer;
        answer.ok = answer.isJson = true;
        answer.status = 200;
        answer.body = R"({"user_info":{"exp_date":null},"server_info":)" + serverInfo + "}";
        const LoginOutcome login = evaluateLogin(answer, kNow);
        // Checked in every row: a missing or malformed zone must not cost the user the login, it
        // only changes the zone that is used.
        QVERIFY(login.confirmed);
        // QTimeZone::id() is a byte array, hence the conversion of the expected name.
        QCOMPARE(serverTimeZone(login.timeZone).id(), zone.toUtf8());
    }

    // Every M3U mode, from the stream address and the template; "" is no address (and so no play
    // action): an unknown mode, a broken template, a stream address the mode cannot rewrite.
    void m3uAddress_data()
    {
        // The expected numbers come from the constants at the top: start 1768509000, end
        // 1768511700, length 2700 and now 1768519800.
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("address");
        const QString hls = "http://tv.example/ch1/index.m3u8";
        QTest::newRow("default: times") << hls << "default"
                                        << "http://arc.example/ch1/{utc}-{utcend}.ts?d={duration}"
                                        << "http://arc.example/ch1/1768509000-1768511700.ts?d=2700";
        // {start} and {end} are other names for {utc} and {utcend}, while {now}, {timestamp} and
        // {lutc} all stand for the present moment and not for the programme.
        QTest::newRow("default: start, end, now")
            << hls << "default"
            << "http://arc.example/ch1.ts?s={start}&e={end}&n={now}&t={timestamp}&l={lutc}"
            << "http://arc.example/ch1.ts?s=1768509000&e=1768511700&n=1768519800&t=1768519800&l=1768519800";
        // The date pieces are zero-padded and read in UTC, unlike the Xtream form, which uses the
        // server's zone. A number after the colon divides the value: 2700 / 60 = 45.
        QTest::newRow("default: date pieces in UTC") << hls << "default"
                                                     << "http://arc.example/ch1/{Y}/{m}/{d}/{H}-{M}-{S}.ts?len={duration:60}"
                                                     << "http://arc.example/ch1/2026/01/15/20-30-00.ts?len=45";
        // The dollar sign belongs to the placeholder and must not stay in the address. The offset
        // is now less the start, 10800 seconds, so a unit of 60 gives 180.
        QTest::newRow("default: ${…} and the offset") << hls << "default"
                                                      << "http://arc.example/ch1.m3u8?start=${start}&back={offset:60}"
                                                      << "http://arc.example/ch1.m3u8?start=1768509000&back=180";
        // An entry may bring a template and name no mode; it is then treated like "default". The
        // matching row in m3uEntries lets such a channel have an archive.
        QTest::newRow("default: a template alone") << hls << ""
                                                   << "http://arc.example/{utc}.ts"
                                                   << "http://arc.example/1768509000.ts";
        // A template that begins with a question mark is not an address by itself, so it is joined
        // to the stream address.
        QTest::newRow("default: a part of an address") << "http://tv.example/ch1.ts"
                                                       << "default"
                                                       << "?utc={utc}"
                                                       << "http://tv.example/ch1.ts?utc=1768509000";
        QTest::newRow("default: no template") << hls << "default"
                                              << ""
                                              << "";
        QTest::newRow("append") << "http://tv.example/ch1.ts"
                                << "append"
                                << "?utc={utc}&lutc={lutc}"
                                << "http://tv.example/ch1.ts?utc=1768509000&lutc=1768519800";
        // The stream address already has a query, so the template's leading "?" becomes "&"; a
        // second question mark would spoil the token's value.
        QTest::newRow("append: to a query") << "http://tv.example/ch1.ts?token=abc"
                                            << "append"
                                            << "?utc={utc}"
                                            << "http://tv.example/ch1.ts?token=abc&utc=1768509000";
        // Without a leading question mark the filled template is attached to the end of the
        // address as it stands.
        QTest::newRow("append: a path") << "http://tv.example/ch1"
                                        << "append"
                                        << "/{utc}/{duration}.ts"
                                        << "http://tv.example/ch1/1768509000/2700.ts";
        // This mode needs no template: it adds the start and the present time by itself.
        QTest::newRow("shift") << hls << "shift"
                               << "" << hls + "?utc=1768509000&lutc=1768519800";
        // Three things at once: the mode's case does not matter, the parameters join an existing
        // query with "&", and the template is not read. Its {x} would otherwise be an unknown
        // placeholder and leave no address.
        QTest::newRow("shift: to a query, any case") << "http://tv.example/ch1.ts?token=abc"
                                                     << "Shift"
                                                     << "ignored {x}"
                                                     << "http://tv.example/ch1.ts?token=abc&utc=1768509000&lutc=1768519800";
        // Start and length in seconds go between the playlist's name and its extension, and the
        // query with its token stays at the end.
        QTest::newRow("flussonic: HLS") << "http://fl.example/ch1/index.m3u8?token=abc"
                                        << "flussonic"
                                        << ""
                                        << "http://fl.example/ch1/index-1768509000-2700.m3u8?token=abc";
        // "fs" is accepted as another name of the same mode. The name before the extension is
        // kept, so video.m3u8 becomes video-1768509000-2700.m3u8.
        QTest::newRow("flussonic: another playlist name") << "http://fl.example/ch1/video.m3u8"
                                                          << "fs"
                                                          << ""
                                                          << "http://fl.example/ch1/video-1768509000-2700.m3u8";
        // The live MPEG-TS address has no file name to extend, so its last part is replaced by an
        // archive file built from start and length.
        QTest::newRow("flussonic: MPEG-TS") << "http://fl.example/ch1/mpegts?token=abc"
                                            << "flussonic"
                                            << ""
                                            << "http://fl.example/ch1/archive-1768509000-2700.ts?token=abc";
        QTest::newRow("flussonic: a file it cannot rewrite") << "http://fl.example/ch1/film.mp4"
                                                             << "flussonic"
                                                             << ""
                                                             << "";
        QTest::newRow("flussonic: no path") << "http://fl.example"
                                            << "flussonic"
                                            << ""
                                            << "";
        // Host, user, password and stream number are all taken out of the live address. No login
        // answer is at hand that could name a zone, so the start is written in UTC.
        QTest::newRow("xc") << "http://xc.example:8080/live/u1/p1/77.ts"
                            << "xc"
                            << ""
                            << "http://xc.example:8080/timeshift/u1/p1/45/2026-01-15:20-30/77.ts";
        // The form without "live" and without an extension leads to the same archive address as
        // the row above, with ".ts" added.
        QTest::newRow("xc: the short form") << "http://xc.example:8080/u1/p1/77"
                                            << "xc"
                                            << ""
                                            << "http://xc.example:8080/timeshift/u1/p1/45/2026-01-15:20-30/77.ts";
        // The path does not have the user, password and number that the rewriting needs, so there
        // is no address instead of a guessed one.
        QTest::newRow("xc: not an Xtream address") << "http://xc.example/play/77.ts"
                                                   << "xc"
                                                   << ""
                                                   << "";
        // The template alone would work, but a mode that is named and not known is refused and
        // does not fall back to "default".
        QTest::newRow("unknown mode") << hls << "vod"
                                      << "http://arc.example/{utc}.ts"
                                      << "";
        // One broken placeholder voids the whole address; the template's text is never passed on
        // half filled.
        QTest::newRow("brace left open") << hls << "default"
                                         << "http://arc.example/{utc.ts"
                                         << "";
        QTest::newRow("unknown placeholder") << hls << "default"
                                             << "http://arc.example/{channel}/{utc}.ts"
                                             << "";
        // The unit is a divisor, so zero has to be refused before it is used.
        QTest::newRow("a unit of zero") << hls << "default"
                                        << "http://arc.example/{utc}.ts?o={offset:0}"
                                        << "";
        QTest::newRow("a unit that is no number") << hls << "append"
                                                  << "?d={duration:min}"
                                                  << "";
        // The shift mode only adds to the stream address, so with nothing to add to there is no
        // result.
        QTest::newRow("no stream address") << ""
                                           << "shift"
                                           << ""
                                           << "";
    }
    void m3uAddress()
    {
        QFETCH(QString, url);
        QFETCH(QString, mode);
        QFETCH(QString, source);
        QFETCH(QString, address);
        // The present time is an argument, so the rows that contain it compare exactly and do not
        // depend on the clock.
        QCOMPARE(m3uArchiveUrl(m3uChannel(url, mode, source), {kStart, kStop}, kNow), address);
    }

    // A programme can be replayed from its start on, while the archive's days reach back to it
    // (to the second), on a channel with an archive, unless the Xtream guide says the server did not
    // keep it; an M3U channel needs a mode the player can address and never asks the guide.
    void replayable_data()
    {
        // The first column chooses the rules for M3U or Xtream. The columns "stated" and "kept"
        // are what the guide says: whether it mentions an archive at all, and if so whether the
        // programme is in it.
        QTest::addColumn<bool>("m3u");
        QTest::addColumn<bool>("tvArchive");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<qint64>("ago"); // how long before now it started; negative: later
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("stated");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("playable");
        QTest::newRow("an hour ago") << false << true << 3 << "" << qint64(3600) << qint64(1800) << true << true << true;
        // Started 60 seconds ago with 1740 seconds still to run: only the start has to lie in the
        // past, not the stop.
        QTest::newRow("on air") << false << true << 3 << "" << qint64(60) << qint64(1800) << true << true << true;
        // The edge belongs to the archive: a start exactly 259200 seconds ago can be replayed, and
        // one of 259201 seconds in the next row cannot.
        QTest::newRow("just inside the days") << false << true << 3 << "" << 3 * kDay << qint64(1800) << true << true << true;
        QTest::newRow("a second before the days") << false << true << 3 << "" << 3 * kDay + 1 << qint64(1800) << true << true << false;
        // A start equal to now is still too early; it has to be at least one second in the past.
        QTest::newRow("starts now") << false << true << 3 << "" << qint64(0) << qint64(1800) << true << true << false;
        QTest::newRow("in the future") << false << true << 3 << "" << qint64(-3600) << qint64(1800) << false << false << false;
        QTest::newRow("a channel without archive") << false << false << 3 << "" << qint64(3600) << qint64(1800) << true << true << false;
        QTest::newRow("an archive of no days") << false << true << 0 << "" << qint64(3600) << qint64(1800) << true << true << false;
        QTest::newRow("the guide says not kept") << false << true << 3 << "" << qint64(3600) << qint64(1800) << true << false << false;
        // Compared with the row above, "kept" is false in both, but here the guide made no
        // statement. Silence is not a refusal, so the channel's own archive decides.
        QTest::newRow("the guide does not say") << false << true << 3 << "" << qint64(3600) << qint64(1800) << false << false << true;
        // The stop is 60 seconds before the start, and a span of negative length could not be
        // turned into an address.
        QTest::newRow("stop before start") << false << true << 3 << "" << qint64(3600) << qint64(-60) << true << true << false;
        // The guide states that the programme is not kept, which would stop an Xtream channel; for
        // an M3U channel the answer is ignored.
        QTest::newRow("M3U, known mode") << true << true << 3 << "shift" << qint64(3600) << qint64(1800) << true << false << true;
        QTest::newRow("M3U, unknown mode") << true << true << 3 << "vod" << qint64(3600) << qint64(1800) << false << false << false;
        // 86401 seconds against a reach of 86400: the limit follows the channel's own number of
        // days and not a fixed three.
        QTest::newRow("M3U, one day, a day and a second ago")
            << true << true << 1 << "shift" << kDay + 1 << qint64(1800) << false << false << false;
    }
    void replayable()
    {
        QFETCH(bool, m3u);
        QFETCH(bool, tvArchive);
        QFETCH(int, days);
        QFETCH(QString, mode);
        QFETCH(qint64, ago);
        QFETCH(qint64, length);
        QFETCH(bool, stated);
        QFETCH(bool, kept);
        QFETCH(bool, playable);
        // The helper sets an archive of three days, so both fields must be overwritten with the
        // row's values before the span is asked for.
        ChannelModel channel = m3uChannel("http://tv.example/ch1.ts", mode, {});
        channel.tvArchive = tvArchive;
        channel.archiveDays = days;
        ProgramModel p;
        p.startTimestamp = QString::number(kNow - ago);
        p.stopTimestamp = QString::number(kNow - ago + length);
        p.archiveStated = stated;
        p.hasArchive = kept;
        // An empty result means no replay. Otherwise the span carries the guide's two times as
        // numbers, ready for the address functions.
        const auto span = archiveSpan(channel, p, m3u, kNow);
        QCOMPARE(span.has_value(), playable);
        if (playable)
            QCOMPARE(*span, (ArchiveSpan {kNow - ago, kNow - ago + length}));
        // Repeated in every row, including the playable ones: a start that is not a number is
        // refused whatever else is in favour.
        p.startTimestamp = "yesterday";
        QVERIFY(!archiveSpan(channel, p, m3u, kNow));
    }

    // What an M3U entry says about its archive: its mode and template as written, its days from the
    // first of its three names that holds a count, and an archive only with days and a known mode.
    void m3uEntries_data()
    {
        // Each row is a piece of an #EXTINF line, which the test puts in front of the comma that
        // begins the channel's title.
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<bool>("tvArchive");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("mode");
        QTest::newRow("catchup-days") << R"(catchup="shift" catchup-days="5")" << true << 5 << "shift";
        QTest::newRow("timeshift") << "catchup=\"default\" catchup-source=\"http://a/{utc}\" timeshift=\"2\"" << true << 2 << "default";
        QTest::newRow("tvg-rec") << R"(catchup="flussonic" tvg-rec="7")" << true << 7 << "flussonic";
        // The mode stays empty as written and is not replaced by "default", yet the channel counts
        // as having an archive because a template is there.
        QTest::newRow("a template without a mode") << "catchup-source=\"http://a/{utc}\" catchup-days=\"1\"" << true << 1 << "";
        // Days and mode are still recorded as the entry gives them; only the archive flag is
        // withheld.
        QTest::newRow("an unknown mode") << R"(catchup="vod" catchup-days="3")" << false << 3 << "vod";
        QTest::newRow("no days") << R"(catchup="shift")" << false << 0 << "shift";
        // "many" is no number and "0" is no usable count, so neither name supplies the days and
        // the archive flag stays off.
        QTest::newRow("days that are no count") << R"(catchup="shift" catchup-days="many" tvg-rec="0")" << false << 0 << "shift";
        QTest::newRow("none") << "" << false << 0 << "";
    }
    void m3uEntries()
    {
        QFETCH(QString, attributes);
        QFETCH(bool, tvArchive);
        QFETCH(int, days);
        QFETCH(QString, mode);
        const QByteArray text = "#EXTM3U\n#EXTINF:-1 tvg-name=\"One\" group-title=\"News\" " + attributes.toUtf8()
            + ",One\nhttp://tv.example/live/u/p/1.ts\n";
        // The parser is given a view of the bytes, so the array that owns them has to outlive the
        // call.
        const M3uParseResult parsed = parseM3u(std::string_view(text.constData(), text.size()), {}, {});
        QCOMPARE(parsed.lists.channels.size(), 1);
        const ChannelModel& c = *parsed.lists.channels.front();
        QCOMPARE(c.tvArchive, tvArchive);
        QCOMPARE(c.archiveDays, days);
        QCOMPARE(c.catchupMode, mode);
    }

    // The timeshift path is tried first and opened unless the server answers it with 404, when the
    // script form is opened instead; the devserver sees the programme's start and length.
    void xtreamFallback_data()
    {
        // The second column is an index into the two addresses: 0 is the path form and 1 the
        // script form.
        QTest::addColumn<QString>("firstAnswers");
        QTest::addColumn<int>("opened");
        QTest::newRow("a stream") << "stream" << 0;
        QTest::newRow("404") << "notfound" << 1;
        // Only a 404 says that the server does not know the path form. Any other failure keeps the
        // first address, because the other form would not cure it.
        QTest::newRow("500: not a question of the form") << "http500" << 0;
    }
    void xtreamFallback()
    {
        QFETCH(QString, firstAnswers);
        QFETCH(int, opened);
        // The function runs once per row, so each row gets a new server and no prepared answer or
        // fault reaches the next one.
        test::DevServer server;
        QVERIFY(server.isRunning());
        test::TestEnv env;
        // These four session values stand in for a login: they select the Xtream rules and supply
        // the host, user and password of the address.
        env.session->isM3u = false;
        env.session->xtreamHost = server.base();
        env.session->xtreamUsername = "demo";
        env.session->xtreamPassword = "demo";
        ChannelModel channel;
        channel.id = "101";
        channel.tvArchive = true;
        channel.archiveDays = 3;
        ProgramModel p;
        // Rounded down to a whole minute, since the address has no seconds: 1768509047 / 60 * 60
        // gives 1768509000. Two hours back is well within the channel's three days.
        const qint64 start = QDateTime::currentSecsSinceEpoch() / 60 * 60 - 2 * 3600;
        p.startTimestamp = QString::number(start);
        p.stopTimestamp = QString::number(start + 3600);
        const QStringList urls = env.player->archiveUrls(channel, p);
        QCOMPARE(urls.size(), 2);
        const QString path = QUrl(urls[0]).path();
        // The session was given no zone, so the expected start is written in UTC.
        const QString startText = QDateTime::fromSecsSinceEpoch(start, QTimeZone::utc()).toString("yyyy-MM-dd:HH-mm");
        QCOMPARE(path, "/timeshift/demo/demo/60/" + startText + "/101.ts");
        // The fault's name comes straight from the row; only the successful case needs a body and
        // a video type of its own.
        if (firstAnswers == "stream")
            server.answer(path, "", "a stream", "video/mp2t");
        else
            server.fault(path, firstAnswers);
        // archiveUrl is a coroutine that may have to ask the server, and waitFor runs the event
        // loop until it has chosen.
        QCOMPARE(QCoro::waitFor(env.player->archiveUrl(urls)), urls[opened]);
        const QJsonArray requests = server.control("requests").toArray();
        QVERIFY(!requests.isEmpty());
        // The ending is the same in all three rows: stream, start and a length in minutes, 3600 /
        // 60 = 60.
        QVERIFY2(requests.last().toString().endsWith(" archive stream=101 start=" + startText + " duration=60"),
                 qPrintable(requests.last().toString()));
    }

    // The devserver's M3U playlist gives its archive channels a template, and the address made from
    // it reaches the devserver with the programme's start and length.
    void devserverM3u()
    {
        test::DevServer server;
        QVERIFY(server.isRunning());
        test::TestEnv env;
        // With this set, archiveUrls follows the M3U rules and returns one address, not the two
        // Xtream forms.
        env.session->isM3u = true;
        HttpClient http;
        const HttpResponse playlist = QCoro::waitFor(http.get(server.base() + "/m3u/playlist.m3u"));
        QVERIFY(playlist.isText());
        const M3uParseResult parsed = parseM3u(std::string_view(playlist.body.constData(), playlist.body.size()), {}, {});
        const ChannelList& channels = parsed.lists.channels;
        // Takes the first channel with an archive, as not every channel needs to have one. The
        // check after it is needed before the iterator is used.
        const auto archived = std::find_if(channels.begin(), channels.end(), [](const auto& c) { return c->tvArchive; });
        QVERIFY(archived != channels.end());
        QCOMPARE((*archived)->archiveDays, 3);
        ProgramModel p;
        // Not rounded to a minute here: the template carries the time in seconds, so the exact
        // value can be compared.
        const qint64 start = QDateTime::currentSecsSinceEpoch() - 2 * 3600;
        p.startTimestamp = QString::number(start);
        p.stopTimestamp = QString::number(start + 1800);
        const QStringList urls = env.player->archiveUrls(**archived, p);
        QCOMPARE(urls.size(), 1);
        // With a single address there is nothing to choose between, and it comes back unchanged.
        QCOMPARE(QCoro::waitFor(env.player->archiveUrl(urls)), urls[0]);
        // Opens the address as a player would, so that the request checked below is in the
        // devserver's list.
        QCoro::waitFor(http.get(urls[0]));
        // The stream's number is the file name up to its first dot, so 101.ts gives 101. The
        // length is in seconds here, 1800, while the Xtream forms give minutes.
        const QString asked
            = " archive stream=" + QUrl(urls[0]).fileName().section('.', 0, 0) + " start=" + QString::number(start) + " duration=1800";
        QVERIFY2(server.control("requests").toArray().last().toString().endsWith(asked), qPrintable(urls[0]));
    }
};

// Supplies a main with a QCoreApplication: the network calls need its event loop, but no display
// is needed. The moc file included after it is required because the class with Q_OBJECT is defined
// in a .cpp file.
QTEST_GUILESS_MAIN(TestArchive)
#include "tst_archive.moc"
