// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Loading a large Xtream catalogue (100,000 movies, 10,000 series, 20,000 live channels; about
// 50 MB of JSON) from the playlist store's cache into records, compared with simdjson alone parsing
// the same texts, in the same run; the longest stretch the UI thread was blocked during a load;
// and the peak memory of the process holding the catalogue.

#include "bench_util.h"
#include "stall_watch.h"
#include "catalogue.h" // the devserver's catalogue generator

#include "core/registry/session.h"
#include "core/repositories/catalogue_decode.h"
#include "core/repositories/content_repository.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/store_keys.h"
#include "core/repositories/util_repository.h"
#include "core/util/clock.h"
#include "core/util/memory.h"
#include "core/util/text_arena.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <simdjson.h>

#include <malloc.h>
#include <sys/resource.h>

using namespace qiro;
using namespace qiro::bench;

namespace {

long statusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<int>(strlen(field))).trimmed().split(' ').first().toLong();
    return 0;
}

// The bytes in use: the allocator's and the record blocks'.
std::size_t liveBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd + TextArena::blockBytesInUse();
}

// Objects whose deletion was deferred while a load was awaited are deleted now, as the player's event
// loop does as soon as the load is done: the watchers of the awaited futures among them, which hold
// the last list's result until they go.
void deleteLaterNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

struct Loaded {
    CategoryList a, b, c;
    ContentList movies, series;
    ChannelList channels;
};

QCoro::Task<Loaded> loadAll(ContentRepository& repo)
{
    Loaded l;
    l.a = co_await repo.getCategories(ContentsType::movie);
    l.b = co_await repo.getCategories(ContentsType::series);
    l.c = co_await repo.getCategories(ContentsType::channel);
    l.movies = co_await repo.getContents(ContentsType::movie);
    l.series = co_await repo.getContents(ContentsType::series);
    l.channels = co_await repo.getChannels();
    co_return l;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    tuneAllocator();
    std::vector<std::pair<QString, std::string>> texts;
    {
        const auto cat = devserver::Catalogue::generate({20000, 100000, 10000}, "http://127.0.0.1:1");
        texts = {
            {keys::savedMovieCategories, cat.vodCategories.dump()},
            {keys::savedSeriesCategories, cat.seriesCategories.dump()},
            {keys::savedChannelCategories, cat.liveCategories.dump()},
            {keys::savedMovies, cat.vodStreams.dump()},
            {keys::savedSeries, cat.seriesList.dump()},
            {keys::savedChannels, cat.liveStreams.dump()},
        };
    }
    std::size_t total = 0;
    for (const auto& t : texts)
        total += t.second.size();
    std::printf("catalogue JSON: %.1f MB (100,000 movies, 10,000 series, 20,000 channels)\n", total / 1048576.0);

    QTemporaryDir dir;
    auto storage = std::make_shared<StorageRepository>(dir.path());
    QCoro::waitFor(storage->initCoreStorage());
    QCoro::waitFor(storage->initDataStroage(QStringLiteral("bench")));
    for (const auto& [key, text] : texts)
        storage->saveStringBytes(key, store::SharedBytes::take(text));
    storage->saveStringData(keys::favoriteMovies, QStringLiteral(",2001,2500,90000"));
    storage->saveStringData(keys::continueWatchMovies, QStringLiteral("2002-0.50,"));
    storage->saveCoreData(keys::savedContentUpdateDate, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH")));
    storage->flush();
    const auto session = std::make_shared<Session>();
    auto util = std::make_shared<UtilRepository>(storage, nullptr, session);
    ContentRepository repo(storage, util, session);

    const int runs = 7;
    std::vector<simdjson::padded_string> padded;
    for (const auto& t : texts)
        padded.emplace_back(t.second);
    texts.clear();
    texts.shrink_to_fit();
    malloc_trim(0); // give back what the generator used

    // The UI thread's longest stall during a load: the longest time its event loop could not run.
    StallWatch watch;

    // Peak memory from here on: the program's own store and records, not the generator's JSON tree.
    // (QFile buffers what it writes: the file is closed so that the reset happens here.)
    {
        QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
        if (clearRefs.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            clearRefs.write("5");
    }
    // What the held catalogue costs: resident memory against the same process before the first
    // load (the parsers' buffers, kept per worker thread, are counted in).
    const long baseKb = statusKb("VmRSS:");
    if (statusKb("VmHWM:") > baseKb + 1024)
        std::printf("(the peak could not be reset: the peak figures below include the catalogue's generation)\n");
    std::optional<Loaded> held;
    std::vector<double> gaps, faults;
    long firstPeakKb = 0;
    const double load = medianMs(
        runs,
        [&] {
            watch.start();
            rusage before {};
            getrusage(RUSAGE_SELF, &before);
            held = QCoro::waitFor(loadAll(repo));
            deleteLaterNow();
            rusage after {};
            getrusage(RUSAGE_SELF, &after);
            faults.push_back(static_cast<double>(after.ru_minflt - before.ru_minflt));
            gaps.push_back(watch.stop());
            if (firstPeakKb == 0)
                firstPeakKb = statusKb("VmHWM:");
        },
        [&] {
            // The player gives free memory back a moment after each load, while it holds the
            // records (releaseFreeMemorySoon); the next load then replaces them.
            if (held)
                releaseFreeMemory(&releaseListReaders);
            held.reset();
        });
    std::printf("records: %lld movies, %lld series, %lld channels; categories %lld/%lld/%lld\n", (long long)held->movies.size(),
                (long long)held->series.size(), (long long)held->channels.size(), (long long)held->a.size(), (long long)held->b.size(),
                (long long)held->c.size());

    const long peakKb = statusKb("VmHWM:");
    const long heldKb = statusKb("VmRSS:");
    // Free memory given back to the system, as the player does after a load; then what the records
    // themselves hold: the bytes in use with and without them, the allocator's and the record
    // blocks'. (Resident memory cannot tell: it also counts free memory the allocator keeps.)
    releaseFreeMemory(&releaseListReaders);
    const long heldTrimmedKb = statusKb("VmRSS:");
    const std::size_t liveWithRecords = liveBytes();
    held.reset();
    const std::size_t liveWithout = liveBytes();

    // The speed against simdjson's parse of the same six texts. On a shared host the speed of the
    // moment moves both alike, so each load is timed beside one parse (warm parser, alternating)
    // and set against it; the memory figures above come from loads without a parser beside them.
    simdjson::dom::parser parser;
    auto simdjsonParse = [&] {
        for (const auto& p : padded) {
            auto doc = parser.parse(p);
            if (doc.error())
                std::abort();
        }
    };
    simdjsonParse();
    std::vector<double> loads, references, ratios;
    for (int run = 0; run < runs; ++run) {
        double a = nowMs();
        held = QCoro::waitFor(loadAll(repo));
        deleteLaterNow();
        loads.push_back(nowMs() - a);
        held.reset();
        a = nowMs();
        simdjsonParse();
        references.push_back(nowMs() - a);
        ratios.push_back(loads.back() / references.back());
    }
    // Where the time goes: each large list decoded alone (on this thread and the helper thread
    // it starts), against simdjson's parse of it; wall and processor time.
    {
        const MarkSets noMarks;
        const char* names[] = {"movies", "series", "channels"};
        for (int list = 0; list < 3; ++list) {
            const auto& p = padded[3 + list];
            const store::SharedBytes bytes = store::SharedBytes::take(std::string(p.data(), p.size()));
            std::vector<double> cpu;
            Decoded<ContentModel> contents;
            Decoded<ChannelModel> channels;
            const double wall = medianMs(
                runs,
                [&] {
                    rusage a {}, b {};
                    getrusage(RUSAGE_SELF, &a);
                    if (list == 2)
                        channels = decodeChannels(bytes, noMarks);
                    else
                        contents = decodeContents(bytes, list == 0 ? ContentsType::movie : ContentsType::series, noMarks);
                    getrusage(RUSAGE_SELF, &b);
                    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
                    cpu.push_back(ms(b.ru_utime) - ms(a.ru_utime) + ms(b.ru_stime) - ms(a.ru_stime));
                },
                [&] {
                    contents = {};
                    channels = {};
                });
            const double dom = medianMs(runs, [&] { (void)parser.parse(p); });
            std::printf("  %-10s decode %7.2f ms wall, %7.2f ms processor; simdjson %6.2f ms (%.2f x wall)\n", names[list], wall,
                        median(cpu), dom, wall / dom);
        }
    }
    report("simdjson DOM parse of the six texts (reference)", median(references));
    report("load from the cache into records (six lists, marks merged)", median(loads));
    std::printf("%-62s %10.2f x (target <= 2.0)\n", "load / simdjson (each load against the parse after it)", median(ratios));
    report("load, median of the memory runs above (first load included)", load);
    std::printf("%-62s %10.0f\n", "page faults during a load (median of runs)", median(faults));
    report("longest UI-thread block during a load (median of runs)", median(gaps));
    report("longest UI-thread block during a load (worst run)", *std::max_element(gaps.begin(), gaps.end()));
    // A fresh process's first load is the player's case. Later loads in a row also find memory
    // that earlier ones freed on other threads; the loop gives it back after each load as the
    // player does (releaseFreeMemorySoon), and the held figure right after the last load counts
    // it before that.
    std::printf("%-62s %10.1f MB (%.2f x the JSON)\n", "peak during the first load, above the process before it",
                (firstPeakKb - baseKb) / 1024.0, (firstPeakKb - baseKb) * 1024.0 / static_cast<double>(total));
    std::printf("%-62s %10.1f MB (%.1f MB above)\n", "peak memory of the process during all loads (VmHWM)", peakKb / 1024.0,
                (peakKb - baseKb) / 1024.0);
    std::printf("%-62s %10.1f MB\n", "resident memory holding the catalogue (VmRSS)", heldKb / 1024.0);
    std::printf("%-62s %10.1f MB (%.2f x the JSON)\n", "resident memory above the process before the loads", (heldKb - baseKb) / 1024.0,
                (heldKb - baseKb) * 1024.0 / static_cast<double>(total));
    std::printf("%-62s %10.1f MB (%.2f x the JSON)\n", "the same once free memory is given back, as the player does",
                (heldTrimmedKb - baseKb) / 1024.0, (heldTrimmedKb - baseKb) * 1024.0 / static_cast<double>(total));
    const double records = static_cast<double>(liveWithRecords - liveWithout);
    std::printf("%-62s %10.1f MB (%.2f x the JSON)\n", "of which the records (bytes in use)", records / 1048576.0,
                records / static_cast<double>(total));

    return 0;
}
