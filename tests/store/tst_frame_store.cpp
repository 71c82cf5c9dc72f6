// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/crash_ops.h"
#include "store/frame_store.h"
#include "support/peak_memory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

#include <csignal>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zlib.h>

using namespace qiro::store;

namespace {

QByteArray readFile(const std::filesystem::path& p)
{
    QFile f(QString::fromStdString(p.string()));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeFile(const std::filesystem::path& p, const QByteArray& bytes)
{
    QFile f(QString::fromStdString(p.string()));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray textFrame(const std::string& key, const std::string& value)
{
    const Value v = Value::text(value);
    const std::string bytes = encodeFrameBytes(textKey(key), &v);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A frame of any key kind and raw body, with a correct length and checksum.
QByteArray rawFrame(const QByteArray& body)
{
    QByteArray f;
    const quint32 len = static_cast<quint32>(body.size() + 8);
    for (int i = 0; i < 4; ++i)
        f.append(static_cast<char>((len >> (8 * i)) & 0xff));
    f.append(body);
    const quint32 crc = static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(f.constData()), static_cast<uInt>(f.size())));
    for (int i = 0; i < 4; ++i)
        f.append(static_cast<char>((crc >> (8 * i)) & 0xff));
    return f;
}

QString tool() { return QStringLiteral(QIRO_BIN_DIR "/qiro-tool"); }

struct ToolRun {
    int code;
    QString out;
    QString err;
};

ToolRun runTool(const QStringList& args)
{
    QProcess p;
    p.start(tool(), args);
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TestFrameStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::filesystem::path folder() const { return m_dir.path().toStdString() + "/stores"; }
    StorePaths paths(const char* name) const { return StorePaths::of(folder(), name); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path() + "/stores").removeRecursively();
        setLogSink([](const std::string&) {});
    }

    void languageCodeFrameIsExact()
    {
        const QByteArray f = textFrame("language-code", "en");
        QCOMPARE(f.size(), 30);
        QByteArray expected;
        expected.append(QByteArray::fromHex("1e000000")); // length 30
        expected.append('\x01'); // text key
        expected.append('\x0d'); // 13 key bytes
        expected.append("language-code");
        expected.append('\x04'); // text value
        expected.append(QByteArray::fromHex("02000000")); // 2 bytes
        expected.append("en");
        const quint32 crc = static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(expected.constData()), 26));
        for (int i = 0; i < 4; ++i)
            expected.append(static_cast<char>((crc >> (8 * i)) & 0xff));
        QCOMPARE(f, expected);

        // And that is what the store writes.
        auto s = FrameStore::open(folder(), "Core");
        QVERIFY(s);
        s->putText("language-code", "en");
        s->close();
        QCOMPARE(readFile(paths("core").data), expected);
    }

    void writesReadBackInCallOrder()
    {
        {
            auto s = FrameStore::open(folder(), "box");
            QVERIFY(s);
            QVERIFY(FrameStore::open(folder(), "BOX") == s); // same store, name in any case
            s->putAll({{"a", Value::text("1")}, {"b", Value::text("2")}});
            s->putText("a", "3");
            QCOMPARE(s->getText("a"), std::string("3")); // visible before the disk write
            QCOMPARE(s->getText("missing"), std::string());
            s->close();
        }
        auto s = FrameStore::open(folder(), "box");
        QCOMPARE(s->size(), std::size_t(2));
        QCOMPARE(s->getText("a"), std::string("3"));
        QCOMPARE(s->getText("b"), std::string("2"));
        QCOMPARE(s->stats().obsoleteFrames, std::size_t(1));
        s->close();
    }

    void tornTailIsCutOff()
    {
        {
            auto s = FrameStore::open(folder(), "torn");
            s->putText("one", "1");
            s->putText("two", "2");
            s->putText("three", std::string(100, 'x'));
            s->close();
        }
        const QByteArray whole = readFile(paths("torn").data);
        const qsizetype twoFrames = textFrame("one", "1").size() + textFrame("two", "2").size();
        writeFile(paths("torn").data, whole.left(twoFrames + 40)); // cut inside the third frame

        const auto report = runTool({"store", "verify", QString::fromStdString(folder().string()), "torn"});
        QCOMPARE(report.code, 3);
        QVERIFY2(report.out.contains("frames: 2") && report.out.contains("reason: bad length")
                     && report.out.contains(QString("stopped at byte: %1").arg(twoFrames)),
                 qPrintable(report.out));

        auto s = FrameStore::open(folder(), "torn");
        QCOMPARE(s->getText("one"), std::string("1"));
        QCOMPARE(s->getText("two"), std::string("2"));
        QCOMPARE(s->size(), std::size_t(2));
        QCOMPARE(readFile(paths("torn").data).size(), twoFrames);
        s->putText("after", "ok"); // appends right after the last whole frame
        s->close();
        s = FrameStore::open(folder(), "torn");
        QCOMPARE(s->getText("after"), std::string("ok"));
        s->close();
    }

    void crcMismatchStopsReadingEvenBeforeIntactFrames()
    {
        QByteArray bytes = textFrame("a", "1") + textFrame("b", "2") + textFrame("c", "3");
        const qsizetype bAt = textFrame("a", "1").size();
        bytes[bAt + 7] = 'X'; // inside b's key
        std::filesystem::create_directories(folder());
        writeFile(paths("crc").data, bytes);

        const auto report = runTool({"store", "verify", QString::fromStdString(folder().string()), "crc"});
        QVERIFY2(report.out.contains("frames: 1") && report.out.contains("reason: CRC mismatch"), qPrintable(report.out));

        auto s = FrameStore::open(folder(), "crc");
        QCOMPARE(s->getText("a"), std::string("1"));
        QVERIFY(!s->get("b"));
        QVERIFY(!s->get("c")); // intact, but after the damage
        QCOMPARE(readFile(paths("crc").data).size(), bAt);
        s->close();
    }

    void compactsAfterSixtyTwoWritesOfOneKey()
    {
        auto s = FrameStore::open(folder(), "compact");
        for (int i = 1; i <= 61; ++i)
            s->putText("k", std::to_string(i));
        s->flush();
        QCOMPARE(s->stats().compactions, std::size_t(0)); // 60 obsolete: not yet
        QCOMPARE(s->stats().obsoleteFrames, std::size_t(60));
        s->putText("k", "62");
        s->flush();
        QCOMPARE(s->stats().compactions, std::size_t(1));
        QCOMPARE(s->stats().obsoleteFrames, std::size_t(0));
        s->close();
        QCOMPARE(readFile(paths("compact").data), textFrame("k", "62"));
        QVERIFY(!std::filesystem::exists(paths("compact").compact));
        QVERIFY(!std::filesystem::exists(paths("compact").lock));
    }

    void compactionKeepsEveryLiveEntry()
    {
        auto s = FrameStore::open(folder(), "many");
        for (int i = 0; i < 400; ++i)
            s->putText("key" + std::to_string(i), std::string(50, 'a'));
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < 400; i += 3)
                s->putText("key" + std::to_string(i), "r" + std::to_string(round));
        s->flush();
        QVERIFY(s->stats().compactions >= 1);
        s->close();
        s = FrameStore::open(folder(), "many");
        QCOMPARE(s->size(), std::size_t(400));
        QCOMPARE(s->getText("key0"), std::string("r2"));
        QCOMPARE(s->getText("key1"), std::string(50, 'a'));
        s->close();
    }

    void leftoverCompactionCopy()
    {
        std::filesystem::create_directories(folder());
        // Beside a data file: the copy is discarded.
        writeFile(paths("both").data, textFrame("k", "data"));
        writeFile(paths("both").compact, textFrame("k", "copy"));
        auto s = FrameStore::open(folder(), "both");
        QCOMPARE(s->getText("k"), std::string("data"));
        QVERIFY(!std::filesystem::exists(paths("both").compact));
        s->close();
        // Alone: the copy was complete and becomes the data file.
        writeFile(paths("copy").compact, textFrame("k", "copy"));
        s = FrameStore::open(folder(), "copy");
        QCOMPARE(s->getText("k"), std::string("copy"));
        QVERIFY(std::filesystem::exists(paths("copy").data));
        QVERIFY(!std::filesystem::exists(paths("copy").compact));
        s->close();
    }

    void readsEveryFrameKind()
    {
        std::filesystem::create_directories(folder());
        QByteArray intKeyDouble
            = QByteArray("\x00", 1) + QByteArray::fromHex("07000000") + "\x02" + QByteArray::fromHex("000000000000f83f"); // key 7 -> 1.5
        QByteArray boolValue = QByteArray("\x01\x04", 2) + "flag" + QByteArray("\x03\x01", 2);
        QByteArray nullValue = QByteArray("\x01\x01", 2) + "n" + QByteArray("\x00", 1);
        QByteArray listValue = QByteArray("\x01\x04", 2) + "list" + QByteArray("\x07\x01\x02\x03", 4);
        QByteArray deletion = QByteArray("\x01\x01", 2) + "a";
        writeFile(paths("kinds").data,
                  textFrame("a", "x") + rawFrame(intKeyDouble) + rawFrame(boolValue) + rawFrame(nullValue) + rawFrame(listValue)
                      + rawFrame(deletion));
        auto s = FrameStore::open(folder(), "kinds");
        QVERIFY(!s->get("a")); // deleted
        QCOMPARE(s->size(), std::size_t(4));
        QCOMPARE(s->get("flag")->type, std::uint8_t(3));
        QVERIFY(s->get("flag")->flag);
        QCOMPARE(s->get("list")->type, std::uint8_t(7));
        QCOMPARE(s->getText("list"), std::string()); // not text
        QCOMPARE(s->stats().obsoleteFrames, std::size_t(1));
        s->close();
        const auto dump = runTool({"store", "dump", QString::fromStdString(folder().string()), "kinds"});
        QCOMPARE(dump.code, 0);
        QVERIFY2(dump.out.contains("{\"key\":7,\"value\":1.5}"), qPrintable(dump.out));
        QVERIFY2(dump.out.contains("{\"key\":\"flag\",\"value\":true}"), qPrintable(dump.out));
    }

    void clearEmptiesFileAndMemory()
    {
        auto s = FrameStore::open(folder(), "clear");
        s->putText("a", "1");
        bool cleared = false;
        s->clear([&](bool ok) { cleared = ok; });
        QCOMPARE(s->size(), std::size_t(0));
        s->flush();
        QVERIFY(cleared);
        QCOMPARE(readFile(paths("clear").data).size(), 0);
        s->close();
    }

    void filesAreTheOwnersOnly()
    {
        auto s = FrameStore::open(folder(), "private");
        s->putText("device-key", "secret");
        s->flush();
        struct stat st { };
        QCOMPARE(::stat(folder().c_str(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0700u);
        QCOMPARE(::stat(paths("private").data.c_str(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
        s->close();
    }

    void closedStoreDropsWrites()
    {
        auto s = FrameStore::open(folder(), "closed");
        s->close();
        bool result = true;
        QVERIFY(!s->putText("a", "1", [&](bool ok) { result = ok; }));
        QVERIFY(!result);
    }

    void toolWritesThroughTheStoreAndRefusesAHeldStore()
    {
        const QString dir = QString::fromStdString(folder().string());
        QCOMPARE(runTool({"store", "put", dir, "shared", "theme", "bg_main.jpg"}).code, 0);
        QCOMPARE(runTool({"store", "put", dir, "shared", "note", "a \"quoted\" text"}).code, 0);
        const auto dump = runTool({"store", "dump", dir, "shared"});
        QVERIFY2(dump.out.contains("{\"key\":\"theme\",\"value\":\"bg_main.jpg\"}"), qPrintable(dump.out));
        QVERIFY2(dump.out.contains("{\"key\":\"note\",\"value\":\"a \\\"quoted\\\" text\"}"), qPrintable(dump.out));
        QCOMPARE(runTool({"store", "get", dir, "shared", "theme"}).out, QString("bg_main.jpg\n"));
        QCOMPARE(runTool({"store", "get", dir, "shared", "absent"}).out, QString("\n"));

        auto held = FrameStore::open(folder(), "shared"); // as a running player holds it
        for (const QStringList& args :
             {QStringList {"store", "get", dir, "shared", "theme"}, QStringList {"store", "put", dir, "shared", "theme", "x"},
              QStringList {"store", "verify", dir, "shared"}}) {
            const auto r = runTool(args);
            QCOMPARE(r.code, 2);
            QVERIFY2(r.err.contains("held by a running Qiro Player"), qPrintable(r.err));
        }
        QCOMPARE(held->getText("theme"), std::string("bg_main.jpg"));
        held->close();
    }

    // A value the disk cannot take (a file size limit stands in for a full disk): the write fails,
    // and the store opens afterwards with its earlier state and takes writes again.
    void aWriteTheDiskCannotTakeLeavesTheEarlierState()
    {
        const QString dir = QString::fromStdString(folder().string());
        QCOMPARE(runTool({"store", "put", dir, "full", "kept", "earlier"}).code, 0);
        const auto size = static_cast<rlim_t>(QFileInfo(QString::fromStdString(paths("full").data.string())).size());
        QProcess p;
        p.setChildProcessModifier([size] {
            ::signal(SIGXFSZ, SIG_IGN); // the write then fails instead of ending the process
            const rlimit limit {size + 4096, size + 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        p.start(tool(), {"store", "put", dir, "full", "big", QString(100000, 'x')});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1); // reported as a failure
        QVERIFY(p.readAllStandardError().contains("could not be written"));
        {
            auto s = FrameStore::open(folder(), "full");
            QVERIFY(s);
            QCOMPARE(s->getText("kept"), std::string("earlier"));
            QCOMPARE(s->getText("big"), std::string());
            s->putText("after", "written");
            s->close();
        }
        auto s = FrameStore::open(folder(), "full");
        QVERIFY(s);
        QCOMPARE(s->getText("kept"), std::string("earlier"));
        QCOMPARE(s->getText("after"), std::string("written"));
        s->close();
    }

    // A store name that could name a file outside the folder (they can come from a playlist id) is
    // refused by the store and by the tool, and nothing is written anywhere.
    void namesThatLeaveTheFolderAreRefused()
    {
        const QString dir = QString::fromStdString(folder().string());
        for (const char* name : {"../x", "a/b", "..", ".", "", "a\\b"}) {
            OpenError error;
            QVERIFY2(!FrameStore::open(folder(), name, &error), name);
            QVERIFY2(QString::fromStdString(error.message).contains("not a valid store name"), name);
            const auto r = runTool({"store", "put", dir, QString::fromLatin1(name), "k", "v"});
            QCOMPARE(r.code, 2);
            QVERIFY2(r.err.contains("is not a store name"), qPrintable(r.err));
        }
        QVERIFY(QDir(m_dir.path()).entryList({"x.*"}, QDir::Files).isEmpty());
        QVERIFY(FrameStore::open(folder(), "playlist-1.2", nullptr)); // dots inside a name are fine
    }
    // Large texts are left in the file once written and mapped when asked for: the store's memory
    // does not grow by them, they read back whole (with the spare bytes a parser reads past the
    // end, also at the very end of the file), through compactions, after reopening, and a text
    // still held stays readable after the store is cleared or compacted under it.
    void largeTextsAreReadFromTheFile()
    {
        auto text = [](char c, std::size_t n) {
            std::string t(n, c);
            t.front() = '<';
            t.back() = '>';
            return t;
        };
        auto s = FrameStore::open(folder(), "large");
        const qint64 before = qiro::test::statusKilobytes("VmRSS:");
        {
            // The page size less 4 bytes of checksum: the text ends on a page boundary, at the end of the file.
            s->putText("big", text('b', 40 * 1024 * 1024 - 4 - 1 - 1 - 3 - 1 - 4 - 4));
            s->putText("edge", text('e', 4 * 4096 - 4 - 1 - 1 - 4 - 1 - 4 - 4));
            s->flush();
        }
        const qint64 grown = (qiro::test::statusKilobytes("VmRSS:") - before) * 1024;
        if (qiro::test::kMemoryIsMeasurable)
            QVERIFY2(grown < 16 * 1024 * 1024, qPrintable(QString("the store holds %1 MB more").arg(grown >> 20)));
        auto check = [&](const char* key, char c, std::size_t n) {
            const SharedBytes b = s->getTextShared(key);
            QCOMPARE(b.size(), n);
            QVERIFY(b.view == std::string_view(text(c, n)));
            volatile char past = b.data()[b.size() + kReadPadding - 1]; // readable, no fault
            (void)past;
            // Copied out (from the file itself when the text is large, as a list is read in slices).
            QCOMPARE(b.fd >= 0, n >= kLargeValueBytes);
            std::string copied(n, '\0');
            b.copyOut(0, n, copied.data());
            QVERIFY(copied == text(c, n));
        };
        const std::size_t bigSize = 40 * 1024 * 1024 - 4 - 1 - 1 - 3 - 1 - 4 - 4, edgeSize = 4 * 4096 - 4 - 1 - 1 - 4 - 1 - 4 - 4;
        check("big", 'b', bigSize);
        check("edge", 'e', edgeSize);
        const SharedBytes held = s->getTextShared("edge");
        const SharedBytes heldBig = s->getTextShared("big");
        for (int i = 0; i < 70; ++i) // a compaction moves both texts
            s->putText("small", std::to_string(i));
        s->flush();
        QVERIFY(s->stats().compactions > 0);
        check("big", 'b', bigSize);
        check("edge", 'e', edgeSize);
        s->close();
        s = FrameStore::open(folder(), "large");
        check("big", 'b', bigSize);
        check("edge", 'e', edgeSize);
        s->clear();
        s->flush();
        QVERIFY(held.view == std::string_view(text('e', edgeSize)));
        std::string heldCopy(bigSize, '\0'); // from the replaced file, kept open for it
        heldBig.copyOut(0, bigSize, heldCopy.data());
        QVERIFY(heldCopy == text('b', bigSize));
        QVERIFY(!s->get("big"));
        s->putText("again", text('a', 100000));
        s->flush();
        check("again", 'a', 100000);
        s->close();
    }

    // A writer process (puts of up to 1 MB, overwrites, clears, compactions; a few writes in
    // flight) is killed at 300 random moments. After each kill the store opens with exactly the
    // state after some prefix of the writes that includes every confirmed one: no value lost,
    // torn, invented or mixed up; a compaction copy left behind is gone once the store is open.
    void survivesKillsAtAnyMoment()
    {
        namespace crash = qiro::test::crash;
        struct Origin {
            std::uint32_t seed, index, length;
        };
        using State = std::map<std::string, Origin>;
        auto apply = [](State& st, std::uint32_t seed, std::uint32_t i) {
            const crash::Op op = crash::opAt(seed, i);
            if (op.kind == crash::Op::Kind::Clear)
                st.clear();
            else
                st[op.key] = Origin {seed, i, op.length};
        };
        auto matches = [](const std::map<std::string, std::string>& found, const State& st) {
            if (found.size() != st.size())
                return false;
            for (const auto& [key, o] : st) {
                auto it = found.find(key);
                if (it == found.end() || it->second != crash::valueAt(o.seed, o.index, o.length))
                    return false;
            }
            return true;
        };

        const QString writer = QStringLiteral(QIRO_BIN_DIR "/store_crash_writer");
        const QString dir = QString::fromStdString(folder().string());
        std::filesystem::create_directories(folder());
        QRandomGenerator random(20261216);
        State state;
        int confirmedTotal = 0, copiesLeft = 0, unconfirmedInFile = 0;
        for (std::uint32_t run = 1; run <= 300; ++run) {
            QProcess p;
            p.start(writer, {dir, QString::number(run)});
            QVERIFY(p.waitForStarted());
            // One kill in three at any moment from the start (opening included); the others once
            // the writer is writing (its first confirmation), however slowly this build starts.
            if (run % 3 != 0)
                p.waitForReadyRead(10000);
            QThread::usleep(random.bounded(1000, 60000));
            p.kill();
            QVERIFY(p.waitForFinished());
            QVERIFY2(p.exitStatus() == QProcess::CrashExit, p.readAllStandardError().constData());

            // Confirmations arrive in call order, one line each.
            const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
            std::uint32_t confirmed = 0;
            for (const QByteArray& line : lines.mid(0, lines.size() - 1))
                QCOMPARE(line.toUInt(), confirmed++);
            confirmedTotal += int(confirmed);

            copiesLeft += std::filesystem::exists(paths("crash").compact) ? 1 : 0;
            std::map<std::string, std::string> found;
            {
                OpenError error;
                auto s = FrameStore::open(folder(), "crash", &error);
                QVERIFY2(s, error.message.c_str());
                QVERIFY(!std::filesystem::exists(paths("crash").compact));
                s->forEach([&](std::string_view key, const Value& v) {
                    QVERIFY(v.isText());
                    found.emplace(std::string(keyText(key)), std::string(v.view()));
                });
                s->close();
            }

            // At most four writes were in flight beyond the confirmed ones.
            State candidate = state;
            for (std::uint32_t i = 0; i < confirmed; ++i)
                apply(candidate, run, i);
            bool matched = false;
            for (std::uint32_t extra = 0; extra <= 4 && !matched; ++extra) {
                if (extra > 0)
                    apply(candidate, run, confirmed + extra - 1);
                if (matches(found, candidate)) {
                    matched = true;
                    unconfirmedInFile += extra > 0 ? 1 : 0;
                }
            }
            if (!matched) {
                for (const auto& [k, v] : found)
                    qWarning("found %s: %zu bytes from %s", k.c_str(), v.size(), v.substr(0, v.find(':', v.find(':') + 1)).c_str());
                for (const auto& [k, o] : candidate)
                    qWarning("expected %s: %u:%u %u", k.c_str(), o.seed, o.index, o.length);
            }
            QVERIFY2(matched,
                     qPrintable(QString("run %1: the store holds no prefix of the writes (%2 confirmed)").arg(run).arg(confirmed)));
            state = candidate;
        }
        qInfo("%d writes confirmed in 300 runs; %d kills left a compaction copy; %d left written but unconfirmed writes", confirmedTotal,
              copiesLeft, unconfirmedInFile);
        QVERIFY(confirmedTotal > 3000); // the kills did land among writes, not only before the first
    }
};

QTEST_GUILESS_MAIN(TestFrameStore)
#include "tst_frame_store.moc"
