// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xmltv_guide.h"

#include "core/net/json.h"

#include <algorithm>

namespace qiro {

std::size_t XmltvGuide::programmeCount() const
{
    std::size_t n = 0;
    for (const auto& list : programmes)
        n += static_cast<std::size_t>(list.size());
    return n;
}

// Runs from local midnight of the day before `now` to the same wall-clock time three days after
// it. With a local `now` of 10 May 15:00 the window is 9 May 00:00 to 13 May 15:00, in UTC
// seconds.
std::pair<qint64, qint64> XmltvGuide::windowAround(const QDateTime& now)
{
    const QDateTime local = now.toLocalTime();
    const QDateTime from(local.date().addDays(-1), QTime(0, 0));
    return {from.toSecsSinceEpoch(), local.addDays(3).toSecsSinceEpoch()};
}

namespace {

// parseTimeOf picks between these overloads by its character type. The QChar ones take any Unicode
// digit or space, the char ones ASCII only, so no byte of a multi-byte UTF-8 sequence matches
// them.
bool isDigit(QChar c) { return c.isDigit(); }
int digitValue(QChar c) { return c.digitValue(); }
bool isSpace(QChar c) { return c.isSpace(); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
int digitValue(char c) { return c - '0'; }
bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
qint64 daysFromCivil(int year, int month, int day)
{
    // Years are counted from March, so a leap day falls at the end of its year and shifts no later
    // month. 1970-01-01 becomes year 1969, day 306 of it, and the sum comes to 584388 + 135080 -
    // 719468 = 0.
    year -= month <= 2;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    // Five months from March on hold 153 days, which the division spreads as 31, 30, 31, 30, 31:
    // April gives (153 * 1 + 2) / 5 = 31 days before it.
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return qint64(era) * 146097 + dayOfEra - 719468;
}

// `month` must already be 1 to 12, as it indexes the table; parseTimeOf tests that earlier in the
// same condition.
int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Read the same from the UTF-16 of a test or the UTF-8 bytes of a guide file.
template<class Char>
std::optional<qint64> parseTimeOf(const Char* text, qsizetype size)
{
    while (size > 0 && isSpace(text[0]))
        ++text, --size;
    while (size > 0 && isSpace(text[size - 1]))
        --size;
    // Gives -1 for a non-digit and for a position past the end, so a text shorter than twelve
    // characters is refused without a length test of its own.
    auto digits = [&](qsizetype at, qsizetype n) -> int {
        int v = 0;
        for (qsizetype i = at; i < at + n; ++i) {
            if (i >= size || !isDigit(text[i]))
                return -1;
            v = v * 10 + digitValue(text[i]);
        }
        return v;
    };
    const int year = digits(0, 4), month = digits(4, 2), day = digits(6, 2), hour = digits(8, 2), minute = digits(10, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0)
        return std::nullopt;
    qsizetype at = 12;
    int second = 0;
    // Seconds may be missing: in "202405101530 +0200" position 12 is a space, so the offset is
    // looked for from there.
    if (size >= 14 && isDigit(text[12])) {
        second = digits(12, 2);
        if (second < 0)
            return std::nullopt;
        at = 14;
    }
    const Char* rest = text + at;
    qsizetype restSize = size - at;
    while (restSize > 0 && isSpace(rest[0]))
        ++rest, --restSize;
    int offsetSeconds = 0;
    if (restSize > 0) {
        // Only a sign and four digits pass; "Z", "UTC" or "+02:00" make the whole time invalid.
        // With nothing after the digits the time counts as UTC.
        if (restSize != 5 || (rest[0] != Char(u'+') && rest[0] != Char(u'-')))
            return std::nullopt;
        for (int i = 1; i < 5; ++i)
            if (!isDigit(rest[i]))
                return std::nullopt;
        const int hh = digitValue(rest[1]) * 10 + digitValue(rest[2]);
        const int mm = digitValue(rest[3]) * 10 + digitValue(rest[4]);
        offsetSeconds = (hh * 3600 + mm * 60) * (rest[0] == Char(u'-') ? -1 : 1);
    }
    // As QDate and QTime judge them: there is no year 0, no 24:00 and no leap second.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // The offset is subtracted because local time east of Greenwich is ahead: "20240510153000
    // +0200" is 13:30 UTC, 1715347800.
    return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds;
}

} // namespace

std::optional<qint64> XmltvGuide::parseTime(QStringView text) { return parseTimeOf(text.data(), text.size()); }

std::optional<qint64> XmltvGuide::parseTime(std::string_view text) { return parseTimeOf(text.data(), static_cast<qsizetype>(text.size())); }

XmltvGuide::Result XmltvGuide::programsOf(const QString& channelId, const QDateTime& now) const
{
    Result r;
    const auto it = programmes.constFind(channelId);
    if (it == programmes.constEnd())
        return r;
    const qint64 nowSeconds = now.toSecsSinceEpoch();
    const QDate today = now.toLocalTime().date();
    r.programs.reserve(it->size());
    int n = 0;
    for (const GuideProgramme& g : *it) {
        auto p = std::make_shared<ProgramModel>();
        // The number is the position in the channel's list, so ids are unique within a channel but
        // move when its list changes.
        p->id = channelId + QLatin1Char('-') + QString::number(n++);
        // Whoever shows the title must decode it from Base64 of UTF-8.
        p->title = QString::fromLatin1(g.title.toUtf8().toBase64());
        p->hasTitle = !g.title.isEmpty();
        p->startTimestamp = QString::number(g.start);
        p->stopTimestamp = QString::number(g.stop);
        // The first match wins, and it must have begun on today's local date: a programme that
        // started at 23:30 is not current after midnight. `current` shares its object with the
        // entry in `programs`.
        if (!r.current && QDateTime::fromSecsSinceEpoch(g.start).toLocalTime().date() == today && g.start < nowSeconds
            && nowSeconds < g.stop)
            r.current = p;
        r.programs.push_back(std::move(p));
    }
    return r;
}

QByteArray XmltvGuide::toJson() const
{
    json::Json channels = json::Json::object();
    for (auto it = programmes.constBegin(); it != programmes.constEnd(); ++it) {
        json::Json list = json::Json::array();
        for (const GuideProgramme& g : it.value())
            list.push_back(json::Json::array({g.start, g.stop, g.title.toStdString()}));
        channels[it.key().toStdString()] = std::move(list);
    }
    // With the `replace` handler, invalid UTF-8 becomes the replacement character; the default
    // handler would throw.
    const std::string text = channels.dump(-1, ' ', false, json::Json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Reads what toJson() writes. One entry of the wrong shape refuses the whole text, so a caller
// never gets a partly filled guide.
std::optional<XmltvGuide> XmltvGuide::fromJson(const QByteArray& text, qsizetype maxBytes)
{
    if (text.size() > maxBytes)
        return std::nullopt;
    const auto parsed = json::parse(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    XmltvGuide g;
    for (const auto& [id, list] : parsed->items()) {
        if (!list.is_array())
            return std::nullopt;
        // Indexing creates the entry, so a channel with an empty list is kept.
        QList<GuideProgramme>& out = g.programmes[QString::fromStdString(id)];
        for (const auto& p : list) {
            // Array and size are tested before any element is touched, and the types before get()
            // converts them.
            if (!p.is_array() || p.size() != 3 || !p[0].is_number_integer() || !p[1].is_number_integer() || !p[2].is_string())
                return std::nullopt;
            out.push_back({p[0].get<qint64>(), p[1].get<qint64>(), QString::fromStdString(p[2].get<std::string>())});
        }
    }
    return g;
}

QStringList guideUrlsOf(std::string_view text)
{
    // The header is the first line that is not empty; it must be #EXTM3U.
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == '\n' || text[pos] == '\r' || text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    const std::string_view line = text.substr(pos, end - pos);
    if (line.substr(0, 7) != "#EXTM3U")
        return {};
    QStringList urls;
    // URLs under the first name come before those under the second, whatever their order in the
    // line.
    for (std::string_view name : {std::string_view("x-tvg-url"), std::string_view("url-tvg")}) {
        std::size_t at = 0;
        while ((at = line.find(name, at)) != std::string_view::npos) {
            at += name.size();
            // The search goes on behind the name just passed, so a mention without `="` cannot
            // stall the loop.
            if (line.substr(at, 2) != "=\"")
                continue;
            const std::size_t close = line.find('"', at + 2);
            // An unclosed quote ends the search for this name only; the other is still looked for.
            if (close == std::string_view::npos)
                break;
            const QString value = QString::fromUtf8(line.data() + at + 2, static_cast<qsizetype>(close - at - 2));
            // A value may list several URLs: "a, b,,a" yields a and b.
            for (const QString& part : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QString url = part.trimmed();
                if (!url.isEmpty() && !urls.contains(url))
                    urls << url;
            }
            at = close + 1;
        }
    }
    return urls;
}

} // namespace qiro
