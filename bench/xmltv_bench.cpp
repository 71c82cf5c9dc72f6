// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The XMLTV guide of an M3U playlist at the size of the large public guides: 5,000 channels with
// 60 programmes each (300,000 programmes, about 100 MB of XML, gzip about a tenth), served by the
// devserver from files. Reports the read on a worker (gzip to the kept guide, median of 3), the
// calling thread's longest stall from the playlist's load to its first guide answer, the memory of
// the kept guide, and the time to answer one channel's guide (median of 1,001).

#include "bench_util.h"
#include "stall_watch.h"
#include "support/devserver.h"
#include "support/gzip.h"
#include "support/peak_memory.h"

#include "core/m3u/xmltv_guide.h"
#include "core/net/http_client.h"
#include "core/registry/session.h"
#include "core/repositories/content_repository.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/util_repository.h"
#include "core/util/memory.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

using namespace qiro;
using namespace qiro::bench;

namespace {

int kChannels = 5000;
constexpr int kPerChannel = 60;

QByteArray xmltvTime(qint64 t) { return QDateTime::fromSecsSinceEpoch(t, Qt::UTC).toString("yyyyMMddhhmmss").toLatin1() + " +0000"; }

QByteArray makeGuide(qint64 now)
{
    QByteArray xml;
    xml.reserve(110 << 20);
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n";
    for (int c = 0; c < kChannels; ++c)
        xml += "<channel id=\"ch" + QByteArray::number(c) + ".tv\"><display-name>Channel " + QByteArray::number(c)
            + "</display-name><icon src=\"http://logos.example/" + QByteArray::number(c) + ".png\"/></channel>\n";
    const qint64 first = now / 3600 * 3600 - 2 * 24 * 3600; // two days back, so some fall outside the window
    const qint64 step = 6 * 24 * 3600 / kPerChannel;
    // Descriptions of varied words, so the file compresses as real guides do (about a tenth).
    static const char* words[] = {"news", "weather", "report",  "live", "match", "final", "season", "episode", "story",   "world",
                                  "city", "night",   "morning", "show", "music", "film",  "drama",  "comedy",  "science", "nature"};
    quint32 seed = 12345;
    auto desc = [&] {
        QByteArray d;
        while (d.size() < 180) {
            seed = seed * 1103515245 + 12345;
            d += words[(seed >> 16) % 20];
            d += ' ';
            d += QByteArray::number((seed >> 8) % 1000);
            d += ' ';
        }
        return d;
    };
    for (int c = 0; c < kChannels; ++c)
        for (int i = 0; i < kPerChannel; ++i) {
            const qint64 start = first + i * step;
            xml += "<programme start=\"" + xmltvTime(start) + "\" stop=\"" + xmltvTime(start + step) + "\" channel=\"ch"
                + QByteArray::number(c) + ".tv\"><title lang=\"en\">Programme " + QByteArray::number(i) + " of channel "
                + QByteArray::number(c) + "</title><desc lang=\"en\">" + desc()
                + "</desc><category lang=\"en\">News</category></programme>\n";
        }
    xml += "</tv>\n";
    return xml;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    tuneAllocator();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // xmltv_bench --write FILE [CHANNELS]: only writes the guide, for the whole-process comparison
    // of bench/guide_npm.sh.
    if (argc >= 3 && qstrcmp(argv[1], "--write") == 0) {
        if (argc >= 4)
            kChannels = std::max(1, atoi(argv[3]));
        QFile out(QString::fromLocal8Bit(argv[2]));
        return out.open(QIODevice::WriteOnly) && out.write(makeGuide(now)) > 0 ? 0 : 1;
    }
    const QByteArray xml = makeGuide(now);
    const QByteArray packed = test::gzip(xml);
    std::printf("guide: %.1f MB of XML, %.1f MB gzip, %d channels, %d programmes\n", xml.size() / 1048576.0, packed.size() / 1048576.0,
                kChannels, kChannels * kPerChannel);

    QList<GuideChannel> channels;
    for (int c = 0; c < kChannels; ++c)
        channels.push_back({QString::number(c), QStringLiteral("ch%1.tv").arg(c), QStringLiteral("Channel %1").arg(c)});
    const auto window = XmltvGuide::windowAround(QDateTime::fromSecsSinceEpoch(now));

    std::vector<double> reads;
    std::size_t kept = 0;
    qint64 guideBytes = 0;
    std::shared_ptr<XmltvGuide> last;
    for (int run = 0; run < 3; ++run) {
        last.reset();
        const qint64 before = test::statusKilobytes("VmRSS:") * 1024;
        auto guide = std::make_shared<XmltvGuide>();
        const double a = nowMs();
        XmltvReader reader(channels, window, *guide);
        for (qsizetype at = 0; at < packed.size(); at += 1 << 20)
            reader.feed(QByteArrayView(packed.constData() + at, std::min<qsizetype>(1 << 20, packed.size() - at)));
        reader.finish();
        reads.push_back(nowMs() - a);
        kept = guide->programmeCount();
        if (run == 0) // later runs reuse the memory the allocator kept
            guideBytes = test::statusKilobytes("VmRSS:") * 1024 - before;
        last = guide;
    }
    report("gzip XMLTV to the kept guide, on one worker (median of 3)", median(reads));
    std::printf("programmes kept (yesterday to three days ahead): %zu\n", kept);
    std::printf("memory of the kept guide (resident growth of the first read)   %8.1f MB\n", guideBytes / 1048576.0);
    const qsizetype keptBytes = last->toJson().size();
    std::printf("kept guide in the store: %.1f MB, %.0f bytes per programme\n", keptBytes / 1048576.0,
                double(keptBytes) / double(std::max<std::size_t>(kept, 1)));

    std::vector<double> lookups;
    const QDateTime at = QDateTime::fromSecsSinceEpoch(now);
    for (int i = 0; i < 1001; ++i) {
        const QString id = QString::number((i * 37) % kChannels);
        const double a = nowMs();
        const auto r = last->programsOf(id, at);
        lookups.push_back(nowMs() - a);
        if (r.programs.isEmpty())
            std::fprintf(stderr, "channel %s has no guide\n", qPrintable(id));
    }
    report("one channel's guide in the Xtream shape (median of 1001)", median(lookups));

    // The whole path in the program: the playlist and its guide from the devserver's files, the
    // guide read on a worker while a 1 ms heartbeat watches the calling thread.
    QTemporaryDir media;
    {
        QFile g(media.filePath("guide.xml.gz"));
        g.open(QIODevice::WriteOnly);
        g.write(packed);
    }
    test::DevServer server({"--media-dir", media.path()});
    {
        QByteArray m3u = "#EXTM3U x-tvg-url=\"" + server.base().toUtf8() + "/files/guide.xml.gz\"\n";
        for (int c = 0; c < kChannels; ++c)
            m3u += "#EXTINF:-1 tvg-id=\"ch" + QByteArray::number(c) + ".tv\" group-title=\"All\",Channel " + QByteArray::number(c)
                + "\nhttp://streams.example/live/" + QByteArray::number(c) + ".ts\n";
        QFile f(media.filePath("list.m3u"));
        f.open(QIODevice::WriteOnly);
        f.write(m3u);
    }
    const auto session = std::make_shared<Session>();
    QTemporaryDir data;
    auto storage = std::make_shared<StorageRepository>(data.path());
    QCoro::waitFor(storage->initCoreStorage());
    QCoro::waitFor(storage->initDataStroage(QStringLiteral("bench")));
    auto util = std::make_shared<UtilRepository>(storage, nullptr, session);
    auto content = std::make_shared<ContentRepository>(storage, util, session);

    StallWatch watch;
    watch.start();
    const double a = nowMs();
    const auto lists = QCoro::waitFor(content->parseM3U(server.base() + "/files/list.m3u"));
    const double listed = nowMs() - a;
    const double listStall = watch.stop();
    watch.start();
    const auto guide = QCoro::waitFor(content->getPrograms(QStringLiteral("0")));
    const double guided = nowMs() - a;
    std::printf("playlist of %lld channels read in %.0f ms; first guide answer %.0f ms after the start; %lld programmes for channel 0\n",
                lists ? (long long)lists->channels.size() : -1LL, listed, guided,
                guide.programs ? (long long)guide.programs->size() : -1LL);
    report("longest stall of the calling thread while the playlist is read", listStall);
    report("longest stall of the calling thread while its guide is read", watch.stop());
    storage->flush();
    return 0;
}
