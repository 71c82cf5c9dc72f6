// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "guide_command.h"

#include "core/m3u/xmltv_guide.h"
#include "core/net/http_client.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLocale>

#include <QCoro/QCoroTask>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <iostream>

namespace qiro::tool {

namespace {

using Json = nlohmann::ordered_json;

// The parsed command line. runGuide fills it and hands it by value to the coroutine guide(), whose
// frame keeps its own copy across the co_await.
struct Args {
    QString source;
    QString channel;
    bool json = false;
    bool window = false;
};

std::string s(const QString& q) { return q.toStdString(); }

// Takes seconds since the epoch and prints them in UTC, whatever the local time zone: 0 becomes
// 1970-01-01T00:00:00Z.
std::string timeText(qint64 t) { return s(QDateTime::fromSecsSinceEpoch(t, Qt::UTC).toString(Qt::ISODate)); }

// What the file names as its kind: a file that did not even start as XMLTV is no guide.
bool notAGuide(const XmltvReader& reader, const XmltvGuide& guide)
{
    // An error alone is not enough: a file that broke off after some channels or programmes, or
    // that ran into a limit, is still printed, with its error beside the result. An empty result
    // without an error also counts as a guide.
    return guide.isEmpty() && reader.report().channels.isEmpty() && reader.report().limit.isEmpty() && !reader.error().isEmpty();
}

void print(const Args& a, const XmltvGuide& guide, const XmltvReader& reader)
{
    const XmltvReport& r = reader.report();
    const QList<GuideProgramme> none;
    // The explicit return type hands out a reference, so no list is copied; "none" lives outside
    // the lambda because that reference must outlast the call. A channel without programmes thus
    // gets an empty list and a count of 0.
    auto programmesOf = [&](const QString& id) -> const QList<GuideProgramme>& {
        const auto it = guide.programmes.constFind(id);
        return it == guide.programmes.constEnd() ? none : *it;
    };
    const Json skipped {{"unknown_channel", r.unknownChannel},
                        {"bad_time", r.badTime},
                        {"duplicate", r.duplicate},
                        {"outside_window", r.outsideWindow},
                        {"over_day_limit", r.overDayLimit}};
    if (a.json) {
        Json channels = Json::array();
        for (const XmltvReport::Channel& c : r.channels) {
            const auto& list = programmesOf(c.id);
            Json names = Json::array();
            for (const QString& n : c.names)
                names.push_back(s(n));
            // first() and last() must not be called on an empty list, so both times become null
            // then. They come from the first and last entries and are not searched for, so they
            // span the channel only as far as the list is in time order.
            channels.push_back(Json {{"id", s(c.id)},
                                     {"names", names},
                                     {"programmes", list.size()},
                                     {"first_start", list.isEmpty() ? Json() : Json(timeText(list.first().start))},
                                     {"last_stop", list.isEmpty() ? Json() : Json(timeText(list.last().stop))}});
        }
        Json out {{"channels", channels},
                  {"programmes", guide.programmeCount()},
                  {"skipped", skipped},
                  {"limit", r.limit.isEmpty() ? Json() : Json(s(r.limit))},
                  {"error", reader.error().isEmpty() ? Json() : Json(s(reader.error()))}};
        // In JSON the one channel's programmes are added to the full report, while in text they
        // replace it. An ID without programmes gives an empty array.
        if (!a.channel.isEmpty()) {
            Json list = Json::array();
            for (const GuideProgramme& p : programmesOf(a.channel))
                list.push_back(Json {{"start", timeText(p.start)}, {"stop", timeText(p.stop)}, {"title", s(p.title)}});
            out["channel_programmes"] = list;
        }
        // With the "replace" handler a byte that is not valid UTF-8 becomes a replacement
        // character; the default handler would throw and lose the whole report.
        std::cout << out.dump(1, ' ', false, Json::error_handler_t::replace) << "\n";
        return;
    }
    if (!a.channel.isEmpty()) {
        for (const GuideProgramme& p : programmesOf(a.channel))
            std::cout << timeText(p.start) << "  " << timeText(p.stop) << "  " << s(p.title) << "\n";
        return;
    }
    std::cout << "channels: " << r.channels.size() << "\n";
    for (const XmltvReport::Channel& c : r.channels) {
        const auto& list = programmesOf(c.id);
        // The outer quotes are written here and the inner ones by the separator, so the names A
        // and B come out as "A" / "B".
        std::cout << "  " << s(c.id) << "  \"" << s(c.names.join(QStringLiteral("\" / \""))) << "\"  " << list.size() << " programmes";
        if (!list.isEmpty())
            std::cout << "  " << timeText(list.first().start) << " .. " << timeText(list.last().stop);
        std::cout << "\n";
    }
    std::cout << "programmes: " << guide.programmeCount() << "\n"
              << "skipped: unknown channel " << r.unknownChannel << ", bad time " << r.badTime << ", duplicate " << r.duplicate
              << ", outside the window " << r.outsideWindow << ", over the day limit " << r.overDayLimit << "\n"
              << "limit: " << (r.limit.isEmpty() ? std::string("none") : s(r.limit)) << "\n";
    if (!reader.error().isEmpty())
        std::cout << "error: " << s(reader.error()) << "\n";
}

// The comparison is case-sensitive, and whatever does not match is opened as a local file.
bool isUrl(const QString& a) { return a.startsWith(QLatin1String("http://")) || a.startsWith(QLatin1String("https://")); }

// Loads the source, feeds it to the reader in pieces and prints the result. Failures return 1 to
// runGuide; success ends the process right here with code 0.
QCoro::Task<int> guide(Args a)
{
    XmltvReadOptions options;
    options.allChannels = true;
    // Keeps the part before the underscore: "de_DE" gives "de", and a name without one, such as
    // "C", stays whole.
    options.language = QLocale::system().name().section(QLatin1Char('_'), 0, 0);
    if (a.window)
        options.window = XmltvGuide::windowAround(QDateTime::currentDateTime());
    // Declared before the reader, which fills it, so that it also outlives the reader on the early
    // returns.
    XmltvGuide guide;
    XmltvReader reader({}, options, guide);
    constexpr qsizetype kPiece = 1 << 20;
    if (isUrl(a.source)) {
        HttpClient http;
        auto request = http.get(a.source, RequestLimits::large());
        const HttpResponse r = co_await request;
        if (!r.ok) {
            std::cerr << "qiro-tool: cannot load the guide: " << s(r.error) << "\n";
            co_return 1;
        }
        // The minimum keeps the last piece inside the body: 2,621,440 bytes go in as 1,048,576,
        // 1,048,576 and 524,288. When feed returns false the rest is dropped.
        for (qsizetype at = 0; at < r.body.size(); at += kPiece)
            if (!reader.feed(QByteArrayView(r.body.constData() + at, std::min(kPiece, r.body.size() - at))))
                break;
    } else {
        QFile file(a.source);
        if (!file.open(QIODevice::ReadOnly)) {
            std::cerr << "qiro-tool: cannot read " << s(a.source) << "\n";
            co_return 1;
        }
        // One buffer serves all pieces, so the reader must be done with a piece when feed returns.
        // It may start uninitialized because only the n bytes just read are passed on.
        QByteArray piece(kPiece, Qt::Uninitialized);
        for (qint64 n; (n = file.read(piece.data(), kPiece)) > 0;)
            if (!reader.feed(QByteArrayView(piece.constData(), n)))
                break;
    }
    // Runs on both paths, also after feed has stopped early, and before the error and the report
    // are looked at.
    reader.finish();
    if (notAGuide(reader, guide)) {
        std::cerr << "qiro-tool: " << s(a.source) << " is not a guide: " << s(reader.error()) << "\n";
        co_return 1;
    }
    print(a, guide, reader);
    // _Exit runs no destructors and flushes no streams, so output still in the buffer would be
    // lost without this.
    std::cout.flush();
    // As with playlists: the process ends without handing each programme back to the allocator.
    std::_Exit(0);
}

} // namespace

// Returns 64 for a wrong command line and 1 when the guide cannot be loaded or is none; on success
// it does not return, as guide() ends the process.
int runGuide(const std::vector<std::string>& args)
{
    Args a;
    bool bad = false;
    // The first argument without leading dashes is the source; a second one is an error.
    // "--channel" takes the next argument as it is, and as the last argument it falls through to
    // the error case.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json")
            a.json = true;
        else if (args[i] == "--window")
            a.window = true;
        else if (args[i] == "--channel" && i + 1 < args.size())
            a.channel = QString::fromStdString(args[++i]);
        else if (a.source.isEmpty() && args[i].rfind("--", 0) != 0)
            a.source = QString::fromStdString(args[i]);
        else
            bad = true;
    }
    if (bad || a.source.isEmpty()) {
        std::cerr << "usage: qiro-tool guide FILE|URL [--json] [--channel ID] [--window]\n";
        return 64;
    }
    // QCoreApplication keeps references to argc and argv, so both are locals that outlive it.
    int argc = 1;
    char name[] = "qiro-tool";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // waitFor spins an event loop until the coroutine is done, which is why the application object
    // has to exist first.
    return QCoro::waitFor(guide(a));
}

} // namespace qiro::tool
