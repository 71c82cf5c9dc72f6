// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xmltv_guide.h"

#include "core/net/json.h"

#include <QTimeZone>
#include <QXmlStreamReader>

#include <zlib.h>

#include <algorithm>

namespace qiro {

std::size_t XmltvGuide::programmeCount() const
{
    std::size_t n = 0;
    for (const auto& list : programmes)
        n += static_cast<std::size_t>(list.size());
    return n;
}

std::pair<qint64, qint64> XmltvGuide::windowAround(const QDateTime& now)
{
    const QDateTime local = now.toLocalTime();
    const QDateTime from(local.date().addDays(-1), QTime(0, 0));
    return {from.toSecsSinceEpoch(), local.addDays(3).toSecsSinceEpoch()};
}

std::optional<qint64> XmltvGuide::parseTime(QStringView text)
{
    text = text.trimmed();
    auto digits = [&text](qsizetype at, qsizetype n) -> int {
        int v = 0;
        for (qsizetype i = at; i < at + n; ++i) {
            if (i >= text.size() || !text[i].isDigit())
                return -1;
            v = v * 10 + text[i].digitValue();
        }
        return v;
    };
    const int year = digits(0, 4), month = digits(4, 2), day = digits(6, 2), hour = digits(8, 2), minute = digits(10, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0)
        return std::nullopt;
    qsizetype at = 12;
    int second = 0;
    if (text.size() >= 14 && text[12].isDigit()) {
        second = digits(12, 2);
        if (second < 0)
            return std::nullopt;
        at = 14;
    }
    int offsetSeconds = 0;
    const QStringView rest = text.mid(at).trimmed();
    if (!rest.isEmpty()) {
        if (rest.size() != 5 || (rest[0] != u'+' && rest[0] != u'-'))
            return std::nullopt;
        int hh = 0, mm = 0;
        for (int i = 1; i < 5; ++i)
            if (!rest[i].isDigit())
                return std::nullopt;
        hh = rest[1].digitValue() * 10 + rest[2].digitValue();
        mm = rest[3].digitValue() * 10 + rest[4].digitValue();
        offsetSeconds = (hh * 3600 + mm * 60) * (rest[0] == u'-' ? -1 : 1);
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC).toSecsSinceEpoch() - offsetSeconds;
}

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
        p->id = channelId + QLatin1Char('-') + QString::number(n++);
        p->title = QString::fromLatin1(g.title.toUtf8().toBase64());
        p->hasTitle = !g.title.isEmpty();
        p->startTimestamp = QString::number(g.start);
        p->stopTimestamp = QString::number(g.stop);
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
    const std::string text = channels.dump(-1, ' ', false, json::Json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<XmltvGuide> XmltvGuide::fromJson(const QByteArray& text)
{
    if (text.size() > kMaxKeptBytes)
        return std::nullopt;
    const auto parsed = json::parse(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    XmltvGuide g;
    for (const auto& [id, list] : parsed->items()) {
        if (!list.is_array())
            return std::nullopt;
        QList<GuideProgramme>& out = g.programmes[QString::fromStdString(id)];
        for (const auto& p : list) {
            if (!p.is_array() || p.size() != 3 || !p[0].is_number_integer() || !p[1].is_number_integer() || !p[2].is_string())
                return std::nullopt;
            out.push_back({p[0].get<qint64>(), p[1].get<qint64>(), QString::fromStdString(p[2].get<std::string>())});
        }
    }
    return g;
}

struct XmltvReader::Impl {
    XmltvGuide& guide;
    const XmltvReadOptions options;
    const XmltvLimits& limits = options.limits;
    XmltvReport report;
    QHash<QString, QStringList> byTvgId; // lower-cased tvg-id -> channel record ids
    QHash<QString, QStringList> byName; // lower-cased name -> channel record ids
    // XMLTV channel id -> channel record ids, for the ids that matched something: a file of
    // millions of ids nobody wants must not fill this.
    QHash<QString, QStringList> targets;
    QHash<QString, qsizetype> declared; // XMLTV channel id -> its place in report.channels
    qsizetype channelElements = 0;
    QHash<QPair<QString, qint64>, int> perDay; // (kept channel, day) -> programmes kept
    qsizetype kept = 0;
    QXmlStreamReader xml;
    QString error;
    bool failed = false;
    bool sawRoot = false;
    bool rootClosed = false;
    bool settled = false;
    qint64 xmlBytes = 0; // fed to the XML reader so far
    qint64 xmlBytesAtToken = 0; // ... when it last made a token

    // Compression, decided by the first bytes.
    enum class Kind { Unknown, Plain, Gzip } kind = Kind::Unknown;
    z_stream zs {};
    bool zOpen = false;
    QByteArray head; // the first bytes, until the kind is known

    // Where the reader is.
    enum class In { Nothing, Channel, DisplayName, Programme, Title } in = In::Nothing;
    int depth = 0; // of the element being read; <tv> is 1
    QString channelId; // of the <channel> being read
    QStringList channelNames;
    QString text; // of the display-name or title being read
    QStringList programmeTargets; // empty: the programme is skipped
    qint64 start = 0, stop = 0; // stop 0: none given, the next programme's start ends it
    QString title, titleLang;
    bool haveTitle = false, titleInLanguage = false;

    Impl(XmltvGuide& g, const XmltvReadOptions& o) : guide(g), options(o)
    {
        xml.setNamespaceProcessing(false); // guides use no namespaces; the reader then does less per tag
    }
    ~Impl()
    {
        if (zOpen)
            inflateEnd(&zs);
    }

    void fail(const QString& why)
    {
        if (!failed) {
            failed = true;
            error = why;
        }
    }

    void stopAt(const QString& limit, const QString& why)
    {
        if (!failed)
            report.limit = limit;
        fail(why);
    }

    QStringList targetsOf(const QString& xmltvId)
    {
        if (options.allChannels)
            return xmltvId.isEmpty() ? QStringList() : QStringList {xmltvId};
        const auto it = targets.constFind(xmltvId);
        if (it != targets.constEnd())
            return *it;
        // A programme of a channel the file did not declare (or not yet): by its id alone.
        const auto byId = byTvgId.constFind(xmltvId.toLower());
        if (byId == byTvgId.constEnd())
            return {};
        targets.insert(xmltvId, *byId);
        return *byId;
    }

    void endChannel()
    {
        if (channelId.isEmpty())
            return;
        if (++channelElements > limits.channels) {
            stopAt(QStringLiteral("channels"), QStringLiteral("the guide declares more than %1 channels").arg(limits.channels));
            return;
        }
        if (options.allChannels) {
            auto it = declared.constFind(channelId);
            if (it == declared.constEnd()) {
                it = declared.insert(channelId, report.channels.size());
                report.channels.push_back({channelId, {}});
            }
            QStringList& names = report.channels[*it].names;
            for (const QString& name : std::as_const(channelNames))
                if (!name.isEmpty() && !names.contains(name))
                    names << name;
            return;
        }
        // A channel declared again (with other names) adds to what it matched before.
        QStringList matched = targets.value(channelId);
        for (const QString& id : byTvgId.value(channelId.toLower()))
            if (!matched.contains(id))
                matched << id;
        if (matched.isEmpty()) {
            for (const QString& name : std::as_const(channelNames))
                for (const QString& id : byName.value(name.trimmed().toLower()))
                    if (!matched.contains(id))
                        matched << id;
        }
        if (!matched.isEmpty())
            targets.insert(channelId, matched);
    }

    void startProgramme(const QXmlStreamAttributes& attrs)
    {
        in = In::Programme;
        haveTitle = titleInLanguage = false;
        title.clear();
        programmeTargets = targetsOf(attrs.value(QLatin1String("channel")).toString());
        if (programmeTargets.isEmpty()) {
            ++report.unknownChannel;
            return;
        }
        const auto from = XmltvGuide::parseTime(attrs.value(QLatin1String("start")));
        const QStringView stopText = attrs.value(QLatin1String("stop"));
        const auto to = stopText.trimmed().isEmpty() ? std::optional<qint64>(0) : XmltvGuide::parseTime(stopText);
        if (!from || !to || (*to != 0 && *to <= *from)) {
            ++report.badTime;
            programmeTargets.clear();
            return;
        }
        start = *from;
        stop = *to;
        if (options.window) {
            const auto [first, last] = *options.window;
            // Without a stop, a day before the window may still reach into it; it is checked again
            // once the next programme has given it its end.
            const bool inWindow = stop != 0 ? stop > first && start < last : start + 24 * 3600 > first && start < last;
            if (!inWindow) {
                ++report.outsideWindow;
                programmeTargets.clear();
            }
        }
    }

    void endTitle()
    {
        const QString t = text.simplified(); // a title broken over lines reads as one line
        const bool inLanguage = !options.language.isEmpty() && titleLang.compare(options.language, Qt::CaseInsensitive) == 0;
        if (!haveTitle || (inLanguage && !titleInLanguage)) {
            title = t;
            haveTitle = true;
            titleInLanguage = inLanguage;
        }
    }

    void endProgramme()
    {
        const qint64 day = start >= 0 ? start / 86400 : (start - 86399) / 86400;
        for (const QString& id : std::as_const(programmeTargets)) {
            int& n = perDay[qMakePair(id, day)];
            if (n >= limits.perChannelDay) {
                ++report.overDayLimit;
                continue;
            }
            if (kept >= limits.programmes) {
                stopAt(QStringLiteral("programmes"), QStringLiteral("the guide has more than %1 programmes").arg(limits.programmes));
                return;
            }
            ++n;
            ++kept;
            guide.programmes[id].push_back({start, stop, title});
        }
    }

    void appendText()
    {
        const qsizetype room = limits.textChars - text.size();
        if (room > 0)
            text += xml.text().left(room);
    }

    void readTokens()
    {
        while (!failed) {
            const auto token = xml.readNext();
            if (token != QXmlStreamReader::Invalid)
                xmlBytesAtToken = xmlBytes;
            switch (token) {
            case QXmlStreamReader::StartElement: {
                if (++depth > limits.depth) {
                    stopAt(QStringLiteral("depth"), QStringLiteral("the guide nests elements more than %1 deep").arg(limits.depth));
                    return;
                }
                const QStringView name = xml.name();
                if (!sawRoot) {
                    sawRoot = true;
                    if (name != u"tv") {
                        fail(QStringLiteral("not an XMLTV file (its root is <%1>)").arg(name.left(64).toString()));
                        return;
                    }
                } else if (depth == 2 && name == u"channel") {
                    in = In::Channel;
                    channelId = xml.attributes().value(QLatin1String("id")).toString().left(limits.textChars);
                    channelNames.clear();
                } else if (in == In::Channel && depth == 3 && name == u"display-name") {
                    in = In::DisplayName;
                    text.clear();
                } else if (depth == 2 && name == u"programme") {
                    startProgramme(xml.attributes());
                } else if (in == In::Programme && depth == 3 && name == u"title" && !programmeTargets.isEmpty()) {
                    in = In::Title;
                    titleLang = xml.attributes().value(QLatin1String("lang")).toString().left(16);
                    text.clear();
                }
                break;
            }
            case QXmlStreamReader::Characters:
                if (in == In::DisplayName || in == In::Title)
                    appendText();
                break;
            case QXmlStreamReader::EndElement: {
                --depth;
                if (in == In::DisplayName && depth == 2) {
                    channelNames << text.trimmed();
                    in = In::Channel;
                } else if (in == In::Channel && depth == 1) {
                    endChannel();
                    in = In::Nothing;
                } else if (in == In::Title && depth == 2) {
                    endTitle();
                    in = In::Programme;
                } else if (in == In::Programme && depth == 1) {
                    endProgramme();
                    in = In::Nothing;
                } else if (depth == 0) {
                    rootClosed = true;
                }
                break;
            }
            case QXmlStreamReader::Invalid:
                if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                    // The XML reader keeps an unfinished tag or text whole until it ends.
                    if (xmlBytes - xmlBytesAtToken > limits.elementBytes)
                        stopAt(QStringLiteral("element"),
                               QStringLiteral("the guide has an element or text longer than %1 MB").arg(limits.elementBytes >> 20));
                    return; // wait for more text
                }
                fail(QStringLiteral("the guide breaks off at line %1: %2").arg(xml.lineNumber()).arg(xml.errorString()));
                return;
            case QXmlStreamReader::EndDocument: return;
            default: break;
            }
        }
    }

    void feedXml(const char* data, qsizetype n)
    {
        if (xmlBytes + n > limits.xmlBytes) {
            stopAt(QStringLiteral("size"), QStringLiteral("the guide has more than %1 MB of XML").arg(limits.xmlBytes >> 20));
            return;
        }
        xmlBytes += n;
        xml.addData(QByteArray(data, n));
        readTokens();
    }

    bool feed(QByteArrayView bytes)
    {
        if (failed)
            return false;
        if (kind == Kind::Unknown) {
            head.append(bytes.data(), bytes.size());
            if (head.size() < 2)
                return true;
            kind = static_cast<unsigned char>(head[0]) == 0x1f && static_cast<unsigned char>(head[1]) == 0x8b ? Kind::Gzip : Kind::Plain;
            if (kind == Kind::Gzip) {
                if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) {
                    fail(QStringLiteral("cannot start decompressing the guide"));
                    return false;
                }
                zOpen = true;
            }
            const QByteArray first = std::exchange(head, {});
            return feedBytes(first);
        }
        return feedBytes(bytes);
    }

    bool feedBytes(QByteArrayView bytes)
    {
        if (kind == Kind::Plain) {
            feedXml(bytes.data(), bytes.size());
            return !failed;
        }
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        zs.avail_in = static_cast<uInt>(bytes.size());
        char out[256 * 1024];
        while (zs.avail_in > 0 && !failed) {
            zs.next_out = reinterpret_cast<Bytef*>(out);
            zs.avail_out = sizeof out;
            const int rc = inflate(&zs, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
                fail(QStringLiteral("the compressed guide is damaged"));
                break;
            }
            const qsizetype made = static_cast<qsizetype>(sizeof out - zs.avail_out);
            if (made > 0)
                feedXml(out, made);
            if (rc == Z_STREAM_END)
                inflateReset(&zs); // another gzip member may follow
            else if (rc == Z_BUF_ERROR && made == 0)
                break;
        }
        return !failed;
    }

    // Sorts each channel's programmes, keeps the first of those that start together, and ends
    // those without a stop where the next one starts. Runs once, also after a fault or a limit.
    void settle()
    {
        if (settled)
            return;
        settled = true;
        for (auto it = guide.programmes.begin(); it != guide.programmes.end();) {
            if (options.allChannels && !declared.contains(it.key())) {
                report.unknownChannel += it->size();
                it = guide.programmes.erase(it);
                continue;
            }
            QList<GuideProgramme>& list = *it;
            std::stable_sort(list.begin(), list.end(), [](const GuideProgramme& a, const GuideProgramme& b) { return a.start < b.start; });
            qsizetype out = 0;
            for (qsizetype i = 0; i < list.size(); ++i) {
                GuideProgramme& p = list[i];
                if (out > 0 && list[out - 1].start == p.start) {
                    ++report.duplicate;
                    continue;
                }
                if (p.stop == 0) {
                    qsizetype next = i + 1;
                    while (next < list.size() && list[next].start == p.start)
                        ++next;
                    if (next == list.size()) {
                        ++report.badTime;
                        continue;
                    }
                    p.stop = list[next].start;
                    if (options.window && p.stop <= options.window->first) {
                        ++report.outsideWindow;
                        continue;
                    }
                }
                if (out != i)
                    list[out] = std::move(p);
                ++out;
            }
            list.resize(out);
            list.squeeze();
            if (list.isEmpty())
                it = guide.programmes.erase(it);
            else
                ++it;
        }
        perDay = {};
    }
};

XmltvReader::XmltvReader(const QList<GuideChannel>& channels, std::pair<qint64, qint64> window, XmltvGuide& into)
    : XmltvReader(channels, XmltvReadOptions {window, false, {}, {}}, into)
{ }

XmltvReader::XmltvReader(const QList<GuideChannel>& channels, const XmltvReadOptions& options, XmltvGuide& into)
    : d(std::make_unique<Impl>(into, options))
{
    for (const GuideChannel& c : channels) {
        if (!c.tvgId.isEmpty())
            d->byTvgId[c.tvgId.toLower()] << c.id;
        if (!c.name.isEmpty())
            d->byName[c.name.trimmed().toLower()] << c.id;
    }
}

XmltvReader::~XmltvReader() = default;

bool XmltvReader::feed(QByteArrayView bytes) { return d->feed(bytes); }

bool XmltvReader::finish()
{
    if (d->kind == Impl::Kind::Unknown && !d->head.isEmpty()) {
        d->kind = Impl::Kind::Plain;
        d->feedBytes(std::exchange(d->head, {}));
    }
    d->settle();
    if (d->failed)
        return false;
    if (!d->sawRoot) {
        d->fail(QStringLiteral("the guide is empty"));
        return false;
    }
    // The reader cannot know that no more text comes: the document is whole once its root closed.
    if (!d->rootClosed) {
        d->fail(QStringLiteral("the guide ends before its last element is closed"));
        return false;
    }
    return true;
}

QString XmltvReader::error() const { return d->error; }

const XmltvReport& XmltvReader::report() const { return d->report; }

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
    for (std::string_view name : {std::string_view("x-tvg-url"), std::string_view("url-tvg")}) {
        std::size_t at = 0;
        while ((at = line.find(name, at)) != std::string_view::npos) {
            at += name.size();
            if (line.substr(at, 2) != "=\"")
                continue;
            const std::size_t close = line.find('"', at + 2);
            if (close == std::string_view::npos)
                break;
            const QString value = QString::fromUtf8(line.data() + at + 2, static_cast<qsizetype>(close - at - 2));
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
