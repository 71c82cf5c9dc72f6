// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// qiro-tool as a user runs it: what the player makes of a playlist and of a programme guide.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "support/gzip.h"

namespace {

// Gives an empty object when the output is not a JSON object, and the exit status is not looked
// at. Missing keys then read as 0, an empty string or an empty array, so a test needs at least one
// check that such values fail.
QJsonObject runJson(const QStringList& args)
{
    QProcess p;
    p.start(QIRO_BIN_DIR "/qiro-tool", args);
    p.waitForFinished(60000);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// run() fills this by position: exit status, standard output, standard error.
struct Run {
    int status = -1;
    QString out, err;
};

// For the tests that need the exit status or the plain text. The process has ended, or 60 seconds
// have passed, before the output is read.
Run run(const QStringList& args)
{
    QProcess p;
    p.start(QIRO_BIN_DIR "/qiro-tool", args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

const QString kGuides = QStringLiteral(QIRO_SOURCE_DIR "/tests/core/xmltv/");

// Keeps the order of the output, so comparing the result checks the order of the programmes as
// well as their titles.
QStringList titlesOf(const QJsonObject& out)
{
    QStringList titles;
    for (const auto& p : out["channel_programmes"].toArray())
        titles << p.toObject()["title"].toString();
    return titles;
}

// The file is closed on return, so a program started afterwards reads all of it. Empty bytes count
// as written (0 == 0), which the "empty" row of notAGuide_data() relies on.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The devserver serving the files of `dir` under /files/; its address, empty when it did not start.
QString startDevserver(QProcess& dev, const QString& dir)
{
    // Port 0 lets the system pick a free port, so the real address has to be read from the output.
    // The caller owns the process and must keep it alive as long as it uses the address.
    dev.start(QIRO_BIN_DIR "/qiro-devserver", {"--port", "0", "--media-dir", dir});
    if (!dev.waitForReadyRead(10000))
        return {};
    // section() gives the text after the marker, or an empty string when the marker is absent,
    // which the caller sees as a failed start.
    return QString::fromUtf8(dev.readAllStandardOutput()).section("listening on ", 1).trimmed();
}

} // namespace

// Each test starts the programs anew and shares no state with the others. When a check fails the
// function returns early, and the destructor of a local QProcess kills a devserver still running.
class TestTool : public QObject {
    Q_OBJECT
private slots:
    void m3uOfTheHugePlaylist()
    {
        const QJsonObject lists = runJson({"m3u", QIRO_CORPUS_DIR "/m3u/huge/iptv-org-5-snapshots-huge.m3u", "--json"});
        // The keys are checked by name because a missing list would otherwise read as an empty
        // one.
        for (const char* name : {"movie_categories", "series_categories", "channel_categories", "movies", "series", "channels"})
            QVERIFY2(lists.contains(name), name);
        const QJsonArray channels = lists["channels"].toArray();
        QVERIFY(channels.size() > 50000);
        // The first entries have an empty tvg-name: their title is the name at the end of the line.
        QCOMPARE(channels[0].toObject()["title"].toString(), QString("RTVA"));
        // startsWith() adds 1 or 0, so this counts the channels whose address is https.
        int https = 0;
        for (const auto& c : channels)
            https += c.toObject()["m3uUrl"].toString().startsWith("https://");
        QVERIFY(https > 10000);
        // The exact number of fields of a channel: adding one to the JSON or dropping one fails
        // here.
        QCOMPARE(channels[0].toObject().keys().size(), 10);
    }

    void m3uSeriesCarryTheirSeasonsAndEpisodes()
    {
        QProcess dev;
        dev.start(QIRO_BIN_DIR "/qiro-devserver", {"--port", "0"});
        QVERIFY(dev.waitForReadyRead(10000));
        const QString base = QString::fromUtf8(dev.readAllStandardOutput()).section("listening on ", 1).trimmed();
        const QJsonObject lists = runJson({"m3u", base + "/get.php?username=demo&password=demo", "--json"});
        // first() on an empty array gives an undefined value, hence an empty object, so an absent
        // series fails the checks below without a crash.
        const QJsonObject series = lists["series"].toArray().first().toObject();
        QVERIFY(series["seasons"].toArray().size() >= 1);
        // The key is spelt "episods" in the tool's JSON, and the lookup must match it letter for
        // letter.
        QVERIFY(series["episods"].toArray().size() >= 3);
        // The same address read by the other command, which must find the demo account's lists by
        // itself.
        const QJsonObject xtream = runJson({"xtream", base + "/get.php?username=demo&password=demo", "--json"});
        QCOMPARE(xtream["movies"].toArray().size(), 60);
        QCOMPARE(xtream["channel_categories"].toArray().first().toObject()["id"].toString(), QString("recent"));
        dev.kill();
        dev.waitForFinished();
    }

    // A guide file as the player reads it: its channels with their names, counts and times, what
    // was skipped and why, and one channel's programmes.
    void guideOfAFile()
    {
        const QJsonObject out = runJson({"guide", kGuides + "interleaved.xml", "--json", "--channel", "later.tv"});
        const QJsonArray channels = out["channels"].toArray();
        QCOMPARE(channels.size(), 2);
        const QJsonObject one = channels[0].toObject();
        QCOMPARE(one["id"].toString(), QString("one.tv"));
        QCOMPARE(one["names"].toArray().size(), 4);
        QCOMPARE(one["programmes"].toInt(), 2);
        QCOMPARE(one["first_start"].toString(), QString("2026-12-15T06:00:00Z"));
        QCOMPARE(one["last_stop"].toString(), QString("2026-12-15T08:00:00Z"));
        // The 2 programmes of one.tv and the 2 of later.tv make 4; the one with an unknown channel
        // is counted only under "skipped".
        QCOMPARE(out["programmes"].toInt(), 4);
        QCOMPARE(out["skipped"].toObject()["unknown_channel"].toInt(), 1);
        // The key must be present with the value null: a missing key would be undefined, for which
        // isNull() is false.
        QVERIFY(out["limit"].isNull());
        QCOMPARE(titlesOf(out), (QStringList {"Before its channel", "After its channel"}));

        const Run text = run({"guide", kGuides + "interleaved.xml"});
        QCOMPARE(text.status, 0);
        QVERIFY2(text.out.contains("channels: 2\n") && text.out.contains("skipped: unknown channel 1,"), qPrintable(text.out));
        // Without --json, --channel prints the programmes first, one a line: start, stop and
        // title, set apart by two spaces.
        const Run one1 = run({"guide", kGuides + "times.xml", "--channel", "z.tv"});
        QVERIFY2(one1.out.startsWith("2026-12-15T06:00:00Z  2026-12-15T07:00:00Z  UTC\n"), qPrintable(one1.out));
    }

    // A gzip guide from an address; times with offsets are shown in UTC.
    void guideFromAnAddress()
    {
        QTemporaryDir dir;
        QFile plain(kGuides + "times.xml");
        QVERIFY(plain.open(QIODevice::ReadOnly));
        // Written before the devserver starts on the folder. The folder is also declared before
        // the process, so it outlives it.
        QVERIFY(writeFile(dir.filePath("times.xml.gz"), qiro::test::gzip(plain.readAll())));
        QProcess dev;
        const QString base = startDevserver(dev, dir.path());
        QVERIFY(!base.isEmpty());
        const QJsonObject out = runJson({"guide", base + "/files/times.xml.gz", "--json", "--channel", "z.tv"});
        const QJsonArray list = out["channel_programmes"].toArray();
        QCOMPARE(list.size(), 7);
        QCOMPARE(list[1].toObject()["start"].toString(), QString("2026-12-15T07:00:00Z")); // 19:00 +1200
        QCOMPARE(list[5].toObject()["stop"].toString(), QString("2026-12-15T13:00:00Z")); // no stop: the next start
        // The reasons are counted apart: these 3 and the 1 duplicate do not share a counter.
        QCOMPARE(out["skipped"].toObject()["bad_time"].toInt(), 3);
        QCOMPARE(out["skipped"].toObject()["duplicate"].toInt(), 1);
        // The address answers 404, which must end the tool with status 1 just as a bad file does.
        const Run missing = run({"guide", base + "/files/none.xml"});
        QCOMPARE(missing.status, 1);
        dev.kill();
        dev.waitForFinished();
    }

    // --window keeps what the player keeps around now; without it an old file shows whole.
    void guideWindow()
    {
        QTemporaryDir dir;
        // Integer division drops the seconds: 1000007 / 60 * 60 is 999960.
        const qint64 now = QDateTime::currentSecsSinceEpoch() / 60 * 60;
        // Writes a time as the guide format has it, in UTC with its offset: 0 becomes
        // "19700101000000 +0000".
        auto at = [](qint64 t) { return QDateTime::fromSecsSinceEpoch(t, Qt::UTC).toString("yyyyMMddhhmmss").toLatin1() + " +0000"; };
        QByteArray xml = "<tv><channel id=\"w\"><display-name>W</display-name></channel>\n";
        // One programme ten days back, one that began this minute and one ten days ahead, each an
        // hour long. The middle one is still on while the test runs.
        for (const qint64 t : {now - 10 * 86400, now, now + 10 * 86400})
            xml += "<programme start=\"" + at(t) + "\" stop=\"" + at(t + 3600) + "\" channel=\"w\"><title>T</title></programme>\n";
        QVERIFY(writeFile(dir.filePath("g.xml"), xml + "</tv>\n"));
        const QJsonObject all = runJson({"guide", dir.filePath("g.xml"), "--json"});
        QCOMPARE(all["programmes"].toInt(), 3);
        const QJsonObject window = runJson({"guide", dir.filePath("g.xml"), "--json", "--window"});
        // The 1 kept and the 2 counted as outside the window make up the 3 above.
        QCOMPARE(window["programmes"].toInt(), 1);
        QCOMPARE(window["skipped"].toObject()["outside_window"].toInt(), 2);
    }

    // What is not a guide ends with status 1 and one line saying why.
    void notAGuide_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("a web page") << QByteArray("<html><body>Not found</body></html>");
        QTest::newRow("JSON") << QByteArray("{\"epg\": []}");
        QTest::newRow("empty") << QByteArray();
        // A gzip header takes at least 10 bytes, so 12 keep the start that marks the format but
        // lose the end of the stream.
        QTest::newRow("damaged gzip") << qiro::test::gzip("<tv></tv>").left(12);
    }
    void notAGuide()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        // The name has no extension, so it tells the tool nothing about the format.
        QVERIFY(writeFile(dir.filePath("x"), bytes));
        const Run r = run({"guide", dir.filePath("x")});
        QCOMPARE(r.status, 1);
        // Nothing may be printed before the input is found bad: standard output stays empty and
        // the reason goes to standard error.
        QVERIFY(r.out.isEmpty());
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.contains("is not a guide"), qPrintable(r.err));
        // A file that does not exist ends with the same status; its message is not checked.
        QCOMPARE(run({"guide", dir.filePath("missing.xml")}).status, 1);
    }
};

QTEST_GUILESS_MAIN(TestTool)
#include "tst_tool.moc"
