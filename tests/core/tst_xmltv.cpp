// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Programme guides as they come from the real world (the fixtures under xmltv/), and the shapes
// meant to exhaust the reader: each bomb is made while it is read, never held whole.

#include "core/m3u/xmltv_guide.h"
#include "support/peak_memory.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <zlib.h>

#include <functional>

using namespace qiro;

namespace {

const QString kFixtures = QStringLiteral(QIRO_SOURCE_DIR "/tests/core/xmltv/");

struct Read {
    XmltvGuide guide;
    XmltvReport report;
    bool whole = false;
    QString error;
};

QByteArray fixture(const QString& name)
{
    QFile f(kFixtures + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Read readAll(const QByteArray& bytes, const QList<GuideChannel>& channels, XmltvReadOptions options, qsizetype piece = 13)
{
    Read r;
    XmltvReader reader(channels, options, r.guide);
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        if (!reader.feed(QByteArrayView(bytes.constData() + at, std::min(piece, bytes.size() - at))))
            break;
    r.whole = reader.finish();
    r.error = reader.error();
    r.report = reader.report();
    return r;
}

XmltvReadOptions everyChannel(const QString& language = {})
{
    XmltvReadOptions o;
    o.allChannels = true;
    o.language = language;
    return o;
}

// "06:00-07:00 Title" in UTC, each programme of a channel.
QStringList lines(const XmltvGuide& g, const QString& channel)
{
    QStringList out;
    for (const GuideProgramme& p : g.programmes.value(channel))
        out << QDateTime::fromSecsSinceEpoch(p.start, Qt::UTC).toString("hh:mm") + "-"
                + QDateTime::fromSecsSinceEpoch(p.stop, Qt::UTC).toString("hh:mm") + " " + p.title;
    return out;
}

QString skipped(const XmltvReport& r)
{
    return QStringLiteral("unknown %1, bad time %2, duplicate %3").arg(r.unknownChannel).arg(r.badTime).arg(r.duplicate);
}

QByteArray programme(const QByteArray& channel, qint64 start, const QByteArray& title = "P")
{
    auto t = [](qint64 s) { return QDateTime::fromSecsSinceEpoch(s, Qt::UTC).toString("yyyyMMddhhmmss").toLatin1() + " +0000"; };
    return "<programme start=\"" + t(start) + "\" stop=\"" + t(start + 60) + "\" channel=\"" + channel + "\"><title>" + title
        + "</title></programme>\n";
}

const qint64 kDay = QDateTime(QDate(2026, 12, 15), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();

// Compresses text given piece by piece, as a server streams a gzip file.
class GzipStream {
public:
    GzipStream() { deflateInit2(&m_zs, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY); }
    ~GzipStream() { deflateEnd(&m_zs); }
    QByteArray compress(const QByteArray& text, int flush = Z_NO_FLUSH)
    {
        QByteArray out;
        char buffer[64 * 1024];
        m_zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
        m_zs.avail_in = static_cast<uInt>(text.size());
        do {
            m_zs.next_out = reinterpret_cast<Bytef*>(buffer);
            m_zs.avail_out = sizeof buffer;
            deflate(&m_zs, flush);
            out.append(buffer, static_cast<qsizetype>(sizeof buffer - m_zs.avail_out));
        } while (m_zs.avail_out == 0);
        return out;
    }

private:
    z_stream m_zs {};
};

} // namespace

class TestXmltv : public QObject {
    Q_OBJECT
private slots:
    // Each fixture read for every channel it declares, the titles preferred in French.
    void realWorldShapes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QStringList>("programmes");
        QTest::addColumn<QString>("skipped");
        QTest::newRow("interleaved, declared after its first programme")
            << "interleaved.xml"
            << "later.tv" << QStringList {"06:00-07:00 Before its channel", "07:00-08:00 After its channel"}
            << "unknown 1, bad time 0, duplicate 0";
        QTest::newRow("interleaved, declared twice")
            << "interleaved.xml"
            << "one.tv" << QStringList {"06:00-07:00 Morning", "07:00-08:00 Second"} << "unknown 1, bad time 0, duplicate 0";
        QTest::newRow("titles: language, entities, other elements first")
            << "titles.xml"
            << "t.tv" << QStringList {"06:00-07:00 Infos", "07:00-08:00 Café ☃ <live>", "08:00-09:00 ", "09:00-10:00 Espacé"}
            << "unknown 0, bad time 0, duplicate 0";
        QTest::newRow("offsets, no offset, no seconds, no stop, duplicates")
            << "times.xml"
            << "z.tv"
            << QStringList {"06:00-07:00 UTC",        "07:00-08:00 Plus twelve", "09:00-10:00 Minus four", "10:00-11:00 No offset",
                            "11:00-12:00 No seconds", "12:00-13:00 No stop",     "13:00-14:00 First copy"}
            << "unknown 0, bad time 3, duplicate 1";
        QTest::newRow("ISO-8859-1") << "latin1.xml"
                                    << "l.tv" << QStringList {"06:00-07:00 Journal d'été"} << "unknown 0, bad time 0, duplicate 0";
        QTest::newRow("byte order mark, no declaration")
            << "bom.xml"
            << "b.tv" << QStringList {"06:00-07:00 Sans déclaration"} << "unknown 0, bad time 0, duplicate 0";
        // The external entity is declared and used but never fetched: it reads as nothing.
        QTest::newRow("entities, DOCTYPE") << "entities.xml"
                                           << "e.tv" << QStringList {"06:00-07:00 Inner & AB", "07:00-08:00 Before after"}
                                           << "unknown 0, bad time 0, duplicate 0";
    }
    void realWorldShapes()
    {
        QFETCH(QString, file);
        QFETCH(QString, channel);
        QFETCH(QStringList, programmes);
        QFETCH(QString, skipped);
        const Read r = readAll(fixture(file), {}, everyChannel("fr"));
        QVERIFY2(r.whole, qPrintable(r.error));
        QCOMPARE(lines(r.guide, channel), programmes);
        QCOMPARE(::skipped(r.report), skipped);
    }

    // One channel declared twice keeps the names of both, in order, once each.
    void channelNames()
    {
        const Read r = readAll(fixture("interleaved.xml"), {}, everyChannel());
        QCOMPARE(r.report.channels.size(), 2);
        QCOMPARE(r.report.channels[0].id, QString("one.tv"));
        QCOMPARE(r.report.channels[0].names, (QStringList {"One", "Un", "1", "One HD"}));
        QCOMPARE(r.report.channels[1].names, QStringList {"Later"});
    }

    // For a playlist: by tvg-id whether declared before, after or never; by a display name once
    // the channel is declared.
    void playlistMatches()
    {
        const QList<GuideChannel> channels {{"1", "LATER.tv", ""}, {"2", "", "un"}, {"3", "ghost.tv", ""}, {"4", "", "Nobody"}};
        const Read r = readAll(fixture("interleaved.xml"), channels, XmltvReadOptions {});
        QVERIFY2(r.whole, qPrintable(r.error));
        QCOMPARE(lines(r.guide, "1").size(), 2);
        QCOMPARE(lines(r.guide, "2"), (QStringList {"06:00-07:00 Morning", "07:00-08:00 Second"}));
        QCOMPARE(lines(r.guide, "3"), QStringList {"06:00-07:00 Nobody declared me"});
        QVERIFY(!r.guide.programmes.contains("4"));
        QCOMPARE(r.report.unknownChannel, 0);
    }

    // Debian's XMLTV tools count the same programmes per channel where both read a file.
    // Where they are stricter, this reader is lenient on purpose: tv_grep stops at a programme
    // without a title (titles.xml) and tries to fetch an external entity (entities.xml); and it
    // keeps what the player drops (duplicates, unreadable times: times.xml).
    void agreesWithXmltvUtil_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("channel");
        QTest::newRow("interleaved one.tv") << "interleaved.xml"
                                            << "one.tv";
        QTest::newRow("interleaved later.tv") << "interleaved.xml"
                                              << "later.tv";
        QTest::newRow("ISO-8859-1") << "latin1.xml"
                                    << "l.tv";
        QTest::newRow("byte order mark") << "bom.xml"
                                         << "b.tv";
    }
    void agreesWithXmltvUtil()
    {
        QFETCH(QString, file);
        QFETCH(QString, channel);
        const QString tvGrep = QStandardPaths::findExecutable("tv_grep");
        if (tvGrep.isEmpty())
            QSKIP("tv_grep (xmltv-util) is not installed");
        QProcess p;
        p.start(tvGrep, {"--channel-id", channel, kFixtures + file});
        QVERIFY(p.waitForFinished(30000));
        const int theirs = p.readAllStandardOutput().count("<programme ");
        const Read r = readAll(fixture(file), {}, everyChannel());
        QCOMPARE(r.guide.programmes.value(channel).size(), theirs);
    }

    // Limits on the edge: N-1, N and N+1.
    void limitEdges_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QString>("limit");
        for (const auto& [n, kept] : {std::pair {499, 499}, {500, 500}, {501, 500}})
            QTest::addRow("%d in a day", n) << "day" << n << kept << "";
        for (const auto& [n, kept, limit] : {std::tuple {9, 9, ""}, {10, 10, ""}, {11, 10, "programmes"}})
            QTest::addRow("%d of at most 10 programmes", n) << "total" << n << kept << limit;
        for (const auto& [n, kept] : {std::pair {999, 999}, {1000, 1000}, {1001, 1000}})
            QTest::addRow("title of %d characters", n) << "title" << n << kept << "";
        // <tv> and <programme> are two levels: 30 more reach the limit of 32.
        for (const auto& [n, limit] : {std::pair {29, ""}, {30, ""}, {31, "depth"}})
            QTest::addRow("%d levels inside a programme", n) << "depth" << n << 1 << limit;
    }
    void limitEdges()
    {
        QFETCH(QString, what);
        QFETCH(int, n);
        QFETCH(int, kept);
        QFETCH(QString, limit);
        XmltvReadOptions options = everyChannel();
        QByteArray xml = "<tv><channel id=\"c\"><display-name>C</display-name></channel>\n";
        if (what == "day") {
            for (int i = 0; i < n; ++i)
                xml += programme("c", kDay + i * 60);
        } else if (what == "total") {
            options.limits.programmes = 10;
            for (int i = 0; i < n; ++i)
                xml += programme("c", kDay + i * 3600);
        } else if (what == "title") {
            xml += programme("c", kDay, QByteArray(n, 'a'));
        } else {
            xml += programme("c", kDay, "P").replace("<title>", QByteArray("<x>").repeated(n) + QByteArray("</x>").repeated(n) + "<title>");
        }
        xml += "</tv>\n";
        const Read r = readAll(xml, {}, options, 4096);
        QCOMPARE(r.report.limit, limit);
        QCOMPARE(r.whole, limit.isEmpty());
        const auto list = r.guide.programmes.value("c");
        if (what == "title")
            QCOMPARE(list.value(0).title.size(), kept);
        else if (what == "depth")
            QCOMPARE(list.size(), limit.isEmpty() ? 1 : 0);
        else
            QCOMPARE(list.size(), kept);
        QCOMPARE(r.report.overDayLimit, what == "day" ? n - kept : 0);
    }

    // Shapes meant to exhaust memory: each stops or passes with little memory held, and what was
    // read before it stays.
    void bombs_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<bool>("compressed");
        QTest::newRow("gzip inflating to 16 times the size limit") << "inflate"
                                                                   << "size" << true;
        // The XML reader holds a text whole until it ends: past 8 MB the read stops.
        QTest::newRow("one title of 256 MB") << "title"
                                             << "element" << false;
        QTest::newRow("a million nested elements") << "nested"
                                                   << "depth" << false;
        QTest::newRow("two million programmes of undeclared channels") << "undeclared"
                                                                       << "" << true;
        QTest::newRow("an attribute of 256 MB") << "attribute"
                                                << "element" << false;
    }
    void bombs()
    {
        QFETCH(QString, shape);
        QFETCH(QString, limit);
        QFETCH(bool, compressed);
        XmltvGuide guide;
        XmltvReadOptions options;
        if (shape == "inflate")
            options.limits.xmlBytes = 64 << 20; // the default's 1 GB would only take longer
        XmltvReader reader({{"1", "a.tv", ""}}, options, guide);
        GzipStream gzip;
        const qint64 memoryBefore = test::restartPeakMemory();
        auto give = [&](const QByteArray& text) { return reader.feed(compressed ? gzip.compress(text) : text); };

        bool going = give("<?xml version=\"1.0\"?>\n<tv>\n<channel id=\"a.tv\"><display-name>A</display-name></channel>\n"
                          + programme("a.tv", kDay));
        const QByteArray open = shape == "inflate" ? QByteArray()
            : shape == "title"                     ? "<programme start=\"20261215010000\" stop=\"20261215020000\" channel=\"a.tv\"><title>"
            : shape == "nested"                    ? "<programme start=\"20261215010000\" channel=\"a.tv\">"
            : shape == "attribute"                 ? "<programme start=\"20261215010000\" channel=\""
                                                   : QByteArray();
        going = going && give(open);
        const qint64 rounds = shape == "undeclared" ? 2'000'000 / 10'000 : 256;
        for (qint64 i = 0; going && i < (shape == "inflate" ? 16 * 64 : rounds); ++i) {
            QByteArray piece;
            if (shape == "inflate")
                piece = QByteArray("<!-- a comment to fill the guide -->\n").repeated(1 << 15);
            else if (shape == "title" || shape == "attribute")
                piece = QByteArray(1 << 20, 'a');
            else if (shape == "nested")
                piece = QByteArray("<x>").repeated(4000);
            else
                for (int j = 0; j < 10'000; ++j)
                    piece += programme("u" + QByteArray::number(i * 10'000 + j), kDay + j);
            going = give(piece);
        }
        if (going && shape == "title")
            going = give("</title></programme>\n" + programme("a.tv", kDay + 7200) + "</tv>\n");
        if (going && shape == "undeclared")
            going = compressed ? reader.feed(gzip.compress("</tv>\n", Z_FINISH)) : give("</tv>\n");
        reader.finish();
        const qint64 grown = test::peakMemory() - memoryBefore;

        QCOMPARE(reader.report().limit, limit);
        const auto kept = guide.programmes.value("1");
        QVERIFY(!kept.isEmpty());
        QCOMPARE(kept.first().start, kDay);
        for (const GuideProgramme& p : kept)
            QVERIFY(p.title.size() <= options.limits.textChars);
        if (shape == "undeclared")
            QCOMPARE(reader.report().unknownChannel, 2'000'000);
        qInfo("%s: %lld MB held at the peak", qPrintable(shape), grown >> 20);
        if (test::kMemoryIsMeasurable)
            QVERIFY2(grown < (48 << 20), qPrintable(QString("held %1 MB").arg(grown >> 20)));
    }

    // A kept guide larger than any read within the limits is not read back.
    void keptGuideSize()
    {
        QVERIFY(XmltvGuide::fromJson("{\"1\":[[1,2,\"T\"]]}"));
        QByteArray big(XmltvGuide::kMaxKeptBytes + 1, ' ');
        big.replace(0, 2, "{}");
        QVERIFY(!XmltvGuide::fromJson(big));
    }
};

QTEST_GUILESS_MAIN(TestXmltv)
#include "tst_xmltv.moc"
