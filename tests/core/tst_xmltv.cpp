// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Programme guides as they come from the real world (the fixtures under xmltv/), and the shapes
// meant to exhaust the reader: each bomb is made while it is read, never held whole.

#include "core/m3u/xmltv_guide.h"
#include "support/gzip.h"
#include "support/peak_memory.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTest>

#include <zlib.h>

#include <functional>

using namespace qiro;

namespace {

// The absolute source path lets the test run from any working directory. The macro has to be a
// string literal, since it is joined to the next one at compile time.
const QString kFixtures = QStringLiteral(QIRO_SOURCE_DIR "/tests/core/xmltv/");

// What one read leaves behind. The reader fills the guide in place while it is fed; the other
// fields are copied from it once it has finished.
struct Read {
    XmltvGuide guide;
    XmltvReport report;
    bool whole = false;
    QString error;
};

// A file that cannot be opened gives an empty array and no failure here, so a wrong name shows up
// only in the checks of the calling test.
QByteArray fixture(const QString& name)
{
    QFile f(kFixtures + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Feeds the bytes as a download would deliver them. The default piece of 13 bytes splits most
// tags, so even tests that do not care about pieces exercise the reader's resuming. The piece must
// be above zero, or the loop would not advance.
Read readAll(const QByteArray& bytes, const QList<GuideChannel>& channels, XmltvReadOptions options, qsizetype piece = 13)
{
    Read r;
    XmltvReader reader(channels, options, r.guide);
    // The last piece is shortened to what remains: 30 bytes go in as 13, 13 and 4. A feed that
    // returns false ends the read, and the rest is not offered.
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        if (!reader.feed(QByteArrayView(bytes.constData() + at, std::min(piece, bytes.size() - at))))
            break;
    // Called after a refused feed too: its result tells a complete document from one that was
    // stopped or cut short, and the error and report are taken after it.
    r.whole = reader.finish();
    r.error = reader.error();
    r.report = reader.report();
    return r;
}

// With these options the channel list passed to the reader can stay empty, and programmes are
// filed under the ids used in the file. A read for a playlist files them under the playlist's own
// ids instead.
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
    // A channel the guide does not hold gives an empty list, which then fails a comparison with
    // expected lines. Times are formatted in UTC so that the machine's time zone cannot change the
    // result.
    QStringList out;
    for (const GuideProgramme& p : g.programmes.value(channel))
        out << QDateTime::fromSecsSinceEpoch(p.start, Qt::UTC).toString("hh:mm") + "-"
                + QDateTime::fromSecsSinceEpoch(p.stop, Qt::UTC).toString("hh:mm") + " " + p.title;
    return out;
}

// Puts the three counts in one string, so that a table row states them in a single column and a
// mismatch shows them together.
QString skipped(const XmltvReport& r)
{
    return QStringLiteral("unknown %1, bad time %2, duplicate %3").arg(r.unknownChannel).arg(r.badTime).arg(r.duplicate);
}

// Programmes last 60 seconds, so starts one minute apart follow each other without overlap.
// Channel and title go in unescaped: a caller that passes markup gets markup.
QByteArray programme(const QByteArray& channel, qint64 start, const QByteArray& title = "P")
{
    auto t = [](qint64 s) { return QDateTime::fromSecsSinceEpoch(s, Qt::UTC).toString("yyyyMMddhhmmss").toLatin1() + " +0000"; };
    return "<programme start=\"" + t(start) + "\" stop=\"" + t(start + 60) + "\" channel=\"" + channel + "\"><title>" + title
        + "</title></programme>\n";
}

// Midnight UTC, so that programmes added at minute or hour offsets below 24 hours fall on one UTC
// day, which the limit per day depends on.
const qint64 kDay = QDateTime(QDate(2026, 12, 15), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();

// A programme of channel "c" that starts at an hour of kDay, with the given attributes and content.
QByteArray at(int hour, const QByteArray& content, const QByteArray& attributes = {})
{
    // A programme lasts 1800 seconds, so hour 1 runs from 01:00 to 01:30 and neighbouring hours
    // never overlap. The attributes are pasted right after the channel's closing quote and must
    // begin with a space.
    auto t = [](qint64 s) { return QDateTime::fromSecsSinceEpoch(s, Qt::UTC).toString("yyyyMMddhhmmss").toLatin1() + " +0000"; };
    return "<programme start=\"" + t(kDay + hour * 3600) + "\" stop=\"" + t(kDay + hour * 3600 + 1800) + "\" channel=\"c\"" + attributes
        + ">" + content + "</programme>\n";
}

QStringList titlesOf(const XmltvGuide& g, const QString& channel)
{
    QStringList out;
    for (const GuideProgramme& p : g.programmes.value(channel))
        out << p.title;
    return out;
}

// Everything a read kept and counted, to compare reads of the same bytes.
QStringList summary(const Read& r)
{
    // Keys are sorted so that the container's order plays no part in a comparison. The declared
    // channels keep the order of the report, which is therefore compared as well. The error text
    // is left out; only the limit and the completeness stand for how the read ended.
    QStringList out;
    QStringList keys = r.guide.programmes.keys();
    keys.sort();
    for (const QString& k : keys)
        out << k + ": " + lines(r.guide, k).join(" | ");
    for (const auto& c : r.report.channels)
        out << c.id + " named " + c.names.join(" / ");
    out << skipped(r.report) << QString("limit '%1', whole %2").arg(r.report.limit).arg(r.whole);
    return out;
}

// Compresses text given piece by piece, as a server streams a gzip file.
class GzipStream {
public:
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    // Level 1 is the fastest compression, which matters for the hundreds of megabytes pushed
    // through here.
    GzipStream() { deflateInit2(&m_zs, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY); }
    ~GzipStream() { deflateEnd(&m_zs); }
    // Calls continue one gzip stream, so their results must be passed on in order. Without a flush
    // zlib may hold input back and return nothing for a piece; the last call needs Z_FINISH to
    // bring out the remainder and the trailer.
    QByteArray compress(const QByteArray& text, int flush = Z_NO_FLUSH)
    {
        QByteArray out;
        char buffer[64 * 1024];
        // zlib declares its input pointer without const but does not write through it, so the cast
        // leaves the caller's text intact.
        m_zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
        m_zs.avail_in = static_cast<uInt>(text.size());
        do {
            m_zs.next_out = reinterpret_cast<Bytef*>(buffer);
            m_zs.avail_out = sizeof buffer;
            deflate(&m_zs, flush);
            // A buffer filled to the end may mean that more output is waiting, so the loop goes
            // round again. Space left over means that deflate has taken the whole input.
            out.append(buffer, static_cast<qsizetype>(sizeof buffer - m_zs.avail_out));
        } while (m_zs.avail_out == 0);
        return out;
    }

private:
    // Zeroed because deflateInit2 reads the allocator fields: null there selects zlib's default
    // allocation.
    z_stream m_zs {};
};

} // namespace

// Runs the guide reader over fixture files and over documents built in the tests. Most tests go
// through readAll and compare what was kept, what was counted and whether the document was read to
// its end. The bombs feed the reader directly, because their input is generated piece by piece and
// the memory held is measured. Qt Test runs a function ending in _data first, then the function of
// the same name once per row.
class TestXmltv : public QObject {
    Q_OBJECT
private slots:
    // Each fixture read for every channel it declares, the titles preferred in French.
    void realWorldShapes_data()
    {
        // The skipped counts cover the whole file, not the row's channel. Both rows of
        // interleaved.xml therefore expect the same unknown programme, one whose channel is never
        // declared.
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
        // The line ending in a space is a programme with an empty title: it is kept, not dropped.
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
        // The fetched column hides the function of the same name, so the call needs the leading
        // colons.
        QCOMPARE(::skipped(r.report), skipped);
    }

    // One channel declared twice keeps the names of both, in order, once each.
    void channelNames()
    {
        const Read r = readAll(fixture("interleaved.xml"), {}, everyChannel());
        // A failed comparison returns from the test, so this check also keeps the indexes 0 and 1
        // below in range.
        QCOMPARE(r.report.channels.size(), 2);
        QCOMPARE(r.report.channels[0].id, QString("one.tv"));
        QCOMPARE(r.report.channels[0].names, (QStringList {"One", "Un", "1", "One HD"}));
        QCOMPARE(r.report.channels[1].names, QStringList {"Later"});
    }

    // The network cuts a guide anywhere: in a tag, an attribute, a reference, a comment, a UTF-8
    // character. Read whole, byte by byte and in other piece sizes, plain and gzip, each fixture
    // gives the same guide.
    void pieceSizes_data()
    {
        QTest::addColumn<QString>("file");
        for (const char* f : {"interleaved.xml", "titles.xml", "times.xml", "latin1.xml", "bom.xml", "entities.xml"})
            QTest::newRow(f) << f;
    }
    void pieceSizes()
    {
        QFETCH(QString, file);
        const QByteArray bytes = fixture(file);
        // A piece larger than the file gives a single feed, the reference for the reads in smaller
        // pieces.
        const QStringList whole = summary(readAll(bytes, {}, everyChannel("fr"), bytes.size() + 1));
        for (const qsizetype piece : {1, 2, 3, 5, 8, 64}) {
            QCOMPARE(summary(readAll(bytes, {}, everyChannel("fr"), piece)), whole);
            // Nothing tells the reader that these bytes are compressed. It has to see it from the
            // two-byte gzip signature, even when the first piece holds just one of those bytes.
            QCOMPARE(summary(readAll(test::gzip(bytes), {}, everyChannel("fr"), piece)), whole);
        }
    }

    // What the markup of a guide may hold besides elements, and markup that ends the read: then
    // what came before stays. Each case is read whole and byte by byte.
    void markup_data()
    {
        // The body is inserted after a complete programme titled Before, so a case that fails
        // still shows whether earlier programmes survive.
        QTest::addColumn<QByteArray>("prologue");
        QTest::addColumn<QByteArray>("body"); // after <tv>, a channel "c" and its programme "Before"
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("whole");
        const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        const QByteArray end = "</tv>\n";
        QTest::newRow("'>' and quotes inside attribute values")
            << declaration << at(1, "<title>T</title>", " x=\"a>b\" y='say \"hi\" >'") + end << QStringList {"Before", "T"} << true;
        // The dashes separated by a space do not close the comment; the programme tag inside it
        // must not open an element either.
        QTest::newRow("a comment holding markup")
            << declaration << "<!-- <programme channel=\"c\"> > - -->" + at(1, "<title>T</title>") + end << QStringList {"Before", "T"}
            << true;
        // Inside CDATA the tag and the ampersand are plain text, and two brackets without a '>'
        // right after them do not end the section.
        QTest::newRow("CDATA") << declaration << at(1, "<title><![CDATA[A <b> & ]] C]]></title>") + end
                               << QStringList {"Before", "A <b> & ]] C"} << true;
        // The empty second title must not replace the first.
        QTest::newRow("processing instructions and empty elements")
            << declaration << at(1, "<?note a > b?><icon src=\"i\"/><title>T</title><title/>") + end << QStringList {"Before", "T"} << true;
        // The undeclared reference vanishes, and the ampersand that starts no reference stays.
        // Zero, a surrogate and 1114112, one past the last code point 0x10FFFF, each become
        // U+FFFD. The final reference lacks its semicolon and stays as written.
        QTest::newRow("references: undeclared, bare ampersand, no character")
            << declaration << at(1, "<title>AT&T &nbsp;x &#0;&#xD800;&#1114112;&#65</title>") + end
            << QStringList {"Before", "AT&T x \uFFFD\uFFFD\uFFFD&#65"} << true;
        // Character 99 is 'c', so the programme finds its channel only if references in attributes
        // are resolved before the lookup.
        QTest::newRow("a reference in an attribute")
            << declaration << at(1, "<title>T</title>").replace("channel=\"c\"", "channel=\"&#99;\"") + end << QStringList {"Before", "T"}
            << true;
        // One replacement character stands for each bad byte: two for FF and FE, and two for E2
        // 82, the start of a three-byte character that never ends.
        QTest::newRow("bytes that are not UTF-8") << declaration << at(1, "<title>A\xFF\xFE B\xE2\x82</title>") + end
                                                  << QStringList {"Before", "A\uFFFD\uFFFD B\uFFFD\uFFFD"} << true;
        // The comment holds what would end a naive scan of the DOCTYPE; entities expand once.
        QTest::newRow("entities of a DOCTYPE") << declaration
                + "<!DOCTYPE tv [\n <!-- ]> \" ' -->\n <!ENTITY a \"x&b;y&#65;&amp;\">\n <!ENTITY b 'B>'>\n"
                  " <!ENTITY a \"again\">\n <!ENTITY % p \"P\">\n <!ENTITY ext SYSTEM \"http://127.0.0.1:9/x\">\n]>\n"
                                               << at(1, "<title>&a;|&b;|&ext;|&p;</title>") + end << QStringList {"Before", "xyA&|B>||"}
                                               << true;
        // The programme is still open when the wrong end tag stops the read, so T is lost along
        // with the programme after it.
        QTest::newRow("an element closed by another's end tag")
            << declaration << at(1, "<title>T</titel>") + at(2, "<title>U</title>") + end << QStringList {"Before"} << false;
        QTest::newRow("an attribute without quotes")
            << declaration << at(1, "<title>T</title>", " x=1") + at(2, "<title>U</title>") + end << QStringList {"Before"} << false;
        QTest::newRow("an end tag without its element")
            << declaration << "</programme>" + at(1, "<title>T</title>") + end << QStringList {"Before"} << false;
        QTest::newRow("a declaration inside the document")
            << declaration << "<!ELEMENT x ANY>" + at(1, "<title>T</title>") + end << QStringList {"Before"} << false;
        // T is kept although the document counts as incomplete: trailing junk spoils the result of
        // the read, not the programmes already stored.
        QTest::newRow("text after the end") << declaration << at(1, "<title>T</title>") + end + "junk" << QStringList {"Before", "T"}
                                            << false;
        QTest::newRow("a second root") << declaration << at(1, "<title>T</title>") + end + "<tv></tv>" << QStringList {"Before", "T"}
                                       << false;
        QTest::newRow("comments and instructions after the end") << declaration << at(1, "<title>T</title>") + end + "<!-- c --> <?pi?>\n"
                                                                 << QStringList {"Before", "T"} << true;
        // The encoding is refused at the declaration, before any programme, which makes this the
        // one case that loses Before too.
        QTest::newRow("an encoding the player does not read") << QByteArray("<?xml version=\"1.0\" encoding=\"x-no-such-encoding\"?>\n")
                                                              << at(1, "<title>T</title>") + end << QStringList {} << false;
    }
    void markup()
    {
        QFETCH(QByteArray, prologue);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, titles);
        QFETCH(bool, whole);
        const QByteArray xml
            = prologue + "<tv><channel id=\"c\"><display-name>C</display-name></channel>\n" + at(0, "<title>Before</title>") + body;
        // The reference read takes the document in a single piece; the last check repeats it byte
        // by byte and expects the same summary, for failing documents as well.
        const Read r = readAll(xml, {}, everyChannel(), xml.size());
        QCOMPARE(titlesOf(r.guide, "c"), titles);
        QCOMPARE(r.whole, whole);
        QCOMPARE(r.error.isEmpty(), whole);
        QCOMPARE(summary(readAll(xml, {}, everyChannel(), 1)), summary(r));
    }

    // A file in another encoding than UTF-8, told by its declaration or a byte order mark.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QString doc
            = "<?xml version=\"1.0\" encoding=\"%1\"?><tv><channel id=\"c\"><display-name>C</display-name></channel>"
              "<programme start=\"20261215060000\" stop=\"20261215070000\" channel=\"c\"><title>Été ☃</title></programme></tv>";
        // These encoders write no byte order mark by default, so the rows put the two mark bytes
        // in front by hand. The declaration says just UTF-16, and the mark alone gives the byte
        // order.
        QStringEncoder le(QStringConverter::Utf16LE), be(QStringConverter::Utf16BE);
        QTest::newRow("UTF-16, little-endian mark") << QByteArray("\xFF\xFE") + QByteArray(le(doc.arg("UTF-16")));
        QTest::newRow("UTF-16, big-endian mark") << QByteArray("\xFE\xFF") + QByteArray(be(doc.arg("UTF-16")));
        QTest::newRow("UTF-8 mark and declaration") << QByteArray("\xEF\xBB\xBF") + doc.arg("utf-8").toUtf8();
        QByteArray latin1 = doc.arg("ISO-8859-1").toLatin1();
        // The snowman is not in Latin-1, so toLatin1 writes '?' for it, and the replacement turns
        // that into a reference. The accented letters have the same bytes in windows-1252 and
        // ISO-8859-1, so one conversion serves both rows.
        QTest::newRow("windows-1252") << doc.arg("windows-1252").toLatin1().replace("?</title>", "&#x2603;</title>");
        QTest::newRow("ISO-8859-1, a character it lacks as a reference") << latin1.replace("?</title>", "&#x2603;</title>");
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        // One byte at a time splits the byte order mark and each UTF-16 unit, so the decoder must
        // carry half a character over to the next feed.
        for (const qsizetype piece : {qsizetype(1), bytes.size()}) {
            const Read r = readAll(bytes, {}, everyChannel(), piece);
            QVERIFY2(r.whole, qPrintable(r.error));
            QCOMPARE(titlesOf(r.guide, "c"), QStringList {"Été ☃"});
        }
    }

    // A token cut into a million pieces is completed from the new bytes alone: scanning it again
    // from its start at each piece would not end within the test's time.
    void longTokensByteByByte_data()
    {
        // Where the token allows it, the filler is a character its end is made of, such as '-' in
        // a comment or ']' in CDATA, so each new byte looks like a possible end.
        QTest::addColumn<QByteArray>("open");
        QTest::addColumn<QByteArray>("close"); // and what encloses it
        QTest::addColumn<char>("fill");
        QTest::newRow("a tag") << QByteArray("<programme start=\"20261215080000\" channel=\"c\" x=\"") << QByteArray("\"></programme>")
                               << 'a';
        QTest::newRow("a quoted '>' in a tag") << QByteArray("<x y='") << QByteArray("'></x>") << '>';
        QTest::newRow("a comment") << QByteArray("<!--") << QByteArray("-->") << '-';
        QTest::newRow("an instruction") << QByteArray("<?pi ") << QByteArray("?>") << '?';
        QTest::newRow("CDATA") << QByteArray("<![CDATA[") << QByteArray("]]>") << ']';
        QTest::newRow("an end tag") << QByteArray("<x></x") << QByteArray(">") << ' ';
        QTest::newRow("a title") << QByteArray("<programme start=\"20261215080000\" stop=\"20261215090000\" channel=\"c\"><title>")
                                 << QByteArray("</title></programme>") << 'a';
    }
    void longTokensByteByByte()
    {
        QFETCH(QByteArray, open);
        QFETCH(QByteArray, close);
        QFETCH(char, fill);
        // The filler is 1,048,576 bytes. Rescanning from the start of the token at each byte would
        // take about 2^39 steps, some 550 billion, against one step per byte when the scan
        // resumes.
        const QByteArray xml = "<tv><channel id=\"c\"><display-name>C</display-name></channel>\n" + at(0, "<title>Before</title>") + open
            + QByteArray(1 << 20, fill) + close + "</tv>\n";
        const Read r = readAll(xml, {}, everyChannel(), 1);
        QVERIFY2(r.whole, qPrintable(r.error));
        // Some rows add a programme at 08:00, so only the first one, at midnight, is compared.
        QCOMPARE(titlesOf(r.guide, "c").first(), QString("Before"));
    }

    // For a playlist: by tvg-id whether declared before, after or never; by a display name once
    // the channel is declared.
    void playlistMatches()
    {
        // An entry gives the playlist's own id, then the tvg-id, then the name. The first and
        // second entries differ in letter case from what the file declares and must match all the
        // same.
        const QList<GuideChannel> channels {{"1", "LATER.tv", ""}, {"2", "", "un"}, {"3", "ghost.tv", ""}, {"4", "", "Nobody"}};
        const Read r = readAll(fixture("interleaved.xml"), channels, XmltvReadOptions {});
        QVERIFY2(r.whole, qPrintable(r.error));
        QCOMPARE(lines(r.guide, "1").size(), 2);
        QCOMPARE(lines(r.guide, "2"), (QStringList {"06:00-07:00 Morning", "07:00-08:00 Second"}));
        QCOMPARE(lines(r.guide, "3"), QStringList {"06:00-07:00 Nobody declared me"});
        // The key must be missing altogether: a channel without a match gets no empty list.
        QVERIFY(!r.guide.programmes.contains("4"));
        // The undeclared ghost.tv counted as unknown when the file was read for every channel.
        // Here the playlist asks for it, so nothing is left to count.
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
        // False as well when the program could not be started, so the count below is taken from a
        // run that ended within 30 seconds.
        QVERIFY(p.waitForFinished(30000));
        // The trailing space makes this count start tags, without the end tags or other names that
        // begin alike.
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
        // The 501st programme of a day is dropped while the read goes on, hence no limit in the
        // report. The limit on the total, in the next rows, ends the read.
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
            // One minute apart, 501 programmes reach 08:20, so they fall on the same UTC day.
            for (int i = 0; i < n; ++i)
                xml += programme("c", kDay + i * 60);
        } else if (what == "total") {
            // Lowered to 10 so that a handful of programmes reaches the edge; at one an hour they
            // stay far below the limit per day.
            options.limits.programmes = 10;
            for (int i = 0; i < n; ++i)
                xml += programme("c", kDay + i * 3600);
        } else if (what == "title") {
            xml += programme("c", kDay, QByteArray(n, 'a'));
        } else {
            // The nested elements go inside the programme, ahead of its title. With 31 of them the
            // depth is 2 + 31 = 33, so the read stops while the programme is open and none is
            // kept.
            xml += programme("c", kDay, "P").replace("<title>", QByteArray("<x>").repeated(n) + QByteArray("</x>").repeated(n) + "<title>");
        }
        xml += "</tv>\n";
        const Read r = readAll(xml, {}, options, 4096);
        QCOMPARE(r.report.limit, limit);
        QCOMPARE(r.whole, limit.isEmpty());
        const auto list = r.guide.programmes.value("c");
        // value(0) gives a default programme when the list is empty, so a missing programme fails
        // the comparison instead of reading out of bounds.
        if (what == "title")
            QCOMPARE(list.value(0).title.size(), kept);
        else if (what == "depth")
            QCOMPARE(list.size(), limit.isEmpty() ? 1 : 0);
        else
            QCOMPARE(list.size(), kept);
        // With 501 programmes in a day this expects 501 - 500 = 1; the other shapes must not touch
        // the counter.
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
        // Measured after the reader and the compressor exist, so the growth counts what the input
        // makes them hold, along with the pieces generated here.
        const qint64 memoryBefore = test::restartPeakMemory();
        // Returns the reader's answer, so the loop below stops generating as soon as a limit ends
        // the read.
        auto give = [&](const QByteArray& text) { return reader.feed(compressed ? gzip.compress(text) : text); };

        // A complete programme comes before the bomb; the checks at the end look for it to prove
        // that earlier content stays.
        bool going = give("<?xml version=\"1.0\"?>\n<tv>\n<channel id=\"a.tv\"><display-name>A</display-name></channel>\n"
                          + programme("a.tv", kDay));
        // The title and attribute shapes are left open in the middle of a text and of a quoted
        // value, so the rounds that follow extend one single token.
        const QByteArray open = shape == "inflate" ? QByteArray()
            : shape == "title"                     ? "<programme start=\"20261215010000\" stop=\"20261215020000\" channel=\"a.tv\"><title>"
            : shape == "nested"                    ? "<programme start=\"20261215010000\" channel=\"a.tv\">"
            : shape == "attribute"                 ? "<programme start=\"20261215010000\" channel=\""
                                                   : QByteArray();
        going = going && give(open);
        // For the undeclared shape 200 rounds of 10,000 programmes make two million. Otherwise 256
        // rounds give 256 MB of one token, or 256 * 4000 = 1,024,000 nested elements.
        const qint64 rounds = shape == "undeclared" ? 2'000'000 / 10'000 : 256;
        // A round of the inflate shape is 37 * 32,768 = 1,212,416 bytes of comments, so the text
        // passes the 64 MB limit in the 56th of its 1024 rounds.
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
        // Reached only if no limit stopped the 256 MB title; the document is then completed, and
        // the comparison of the limit fails.
        if (going && shape == "title")
            going = give("</title></programme>\n" + programme("a.tv", kDay + 7200) + "</tv>\n");
        // Z_FINISH brings out what the compressor still holds. Without it the last programmes
        // could be missing from the count of two million.
        if (going && shape == "undeclared")
            going = compressed ? reader.feed(gzip.compress("</tv>\n", Z_FINISH)) : give("</tv>\n");
        // The result is ignored, since most of these documents stop in the middle; the report
        // tells which limit ended them.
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
        // 48 MB is well below the 256 MB that the large shapes send, so holding a token whole
        // would fail here. Where the peak cannot be measured, the other checks still apply.
        if (test::kMemoryIsMeasurable)
            QVERIFY2(grown < (48 << 20), qPrintable(QString("held %1 MB").arg(grown >> 20)));
    }

    // A kept guide is read back up to its size limit (N-1, N, N+1 bytes of room).
    void keptGuideSize_data()
    {
        QTest::addColumn<int>("room"); // the limit less the kept guide's size
        QTest::addColumn<bool>("readBack");
        QTest::newRow("one byte more than it") << 1 << true;
        QTest::newRow("its size") << 0 << true;
        QTest::newRow("one byte less than it") << -1 << false;
    }
    void keptGuideSize()
    {
        QFETCH(int, room);
        QFETCH(bool, readBack);
        const Read r = readAll(fixture("times.xml"), {}, everyChannel());
        const QByteArray kept = r.guide.toJson();
        // The limit is inclusive: a guide of exactly that many bytes is read back, and one byte
        // less of room gives nothing.
        const auto back = XmltvGuide::fromJson(kept, kept.size() + room);
        QCOMPARE(bool(back), readBack);
        if (back)
            QCOMPARE(lines(*back, "z.tv"), lines(r.guide, "z.tv"));
    }
};

QTEST_GUILESS_MAIN(TestXmltv)
#include "tst_xmltv.moc"
