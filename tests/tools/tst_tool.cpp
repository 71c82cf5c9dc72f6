// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// qiro-tool as a user runs it: what the player makes of a playlist.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

namespace {

QJsonObject runJson(const QStringList& args)
{
    QProcess p;
    p.start(QIRO_BIN_DIR "/qiro-tool", args);
    p.waitForFinished(60000);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace

class TestTool : public QObject {
    Q_OBJECT
private slots:
    void m3uOfTheHugePlaylist()
    {
        const QJsonObject lists = runJson({"m3u", QIRO_CORPUS_DIR "/m3u/huge/iptv-org-5-snapshots-huge.m3u", "--json"});
        for (const char* name : {"movie_categories", "series_categories", "channel_categories", "movies", "series", "channels"})
            QVERIFY2(lists.contains(name), name);
        const QJsonArray channels = lists["channels"].toArray();
        QVERIFY(channels.size() > 50000);
        // The first entries have an empty tvg-name: their title is the name at the end of the line.
        QCOMPARE(channels[0].toObject()["title"].toString(), QString("RTVA"));
        int https = 0;
        for (const auto& c : channels)
            https += c.toObject()["m3uUrl"].toString().startsWith("https://");
        QVERIFY(https > 10000);
        QCOMPARE(channels[0].toObject().keys().size(), 10);
    }

    void m3uSeriesCarryTheirSeasonsAndEpisodes()
    {
        QProcess dev;
        dev.start(QIRO_BIN_DIR "/qiro-devserver", {"--port", "0"});
        QVERIFY(dev.waitForReadyRead(10000));
        const QString base = QString::fromUtf8(dev.readAllStandardOutput()).section("listening on ", 1).trimmed();
        const QJsonObject lists = runJson({"m3u", base + "/get.php?username=demo&password=demo", "--json"});
        const QJsonObject series = lists["series"].toArray().first().toObject();
        QVERIFY(series["seasons"].toArray().size() >= 1);
        QVERIFY(series["episods"].toArray().size() >= 3);
        const QJsonObject xtream = runJson({"xtream", base + "/get.php?username=demo&password=demo", "--json"});
        QCOMPARE(xtream["movies"].toArray().size(), 60);
        QCOMPARE(xtream["channel_categories"].toArray().first().toObject()["id"].toString(), QString("recent"));
        dev.kill();
        dev.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestTool)
#include "tst_tool.moc"
