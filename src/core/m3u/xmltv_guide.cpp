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
    std::pair<qint64, qint64> window;
    QHash<QString, QStringList> byTvgId; // lower-cased tvg-id -> channel record ids
    QHash<QString, QStringList> byName; // lower-cased name -> channel record ids
    QHash<QString, QStringList> targets; // XMLTV channel id -> channel record ids
    QXmlStreamReader xml;
    QString error;
    bool failed = false;
    bool sawRoot = false;
    bool rootClosed = false;

    // Compression, decided by the first bytes.
    enum class Kind { Unknown, Plain, Gzip } kind = Kind::Unknown;
    z_stream zs {};
    bool zOpen = false;
    QByteArray head; // the first bytes, until the kind is known

    // Where the reader is.
    enum class In { Nothing, Channel, DisplayName, Programme, Title } in = In::Nothing;
    QString channelId; // of the <channel> being read
    QStringList channelNames;
    QString text; // of the display-name or title being read
    const QStringList* programmeTargets = nullptr;
    qint64 start = 0, stop = 0;
    bool inWindow = false;
    bool haveTitle = false;
    QString title;

    Impl(XmltvGuide& g, std::pair<qint64, qint64> w) : guide(g), window(w) { }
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

    const QStringList* targetsOf(const QString& xmltvId)
    {
        auto it = targets.constFind(xmltvId);
        if (it != targets.constEnd())
            return it->isEmpty() ? nullptr : &*it;
        // A programme of a channel the file did not declare: by its id alone.
        const QStringList byId = byTvgId.value(xmltvId.toLower());
        it = targets.insert(xmltvId, byId);
        return it->isEmpty() ? nullptr : &*it;
    }

    void endChannel()
    {
        QStringList matched = byTvgId.value(channelId.toLower());
        if (matched.isEmpty()) {
            for (const QString& name : std::as_const(channelNames))
                for (const QString& id : byName.value(name.trimmed().toLower()))
                    if (!matched.contains(id))
                        matched << id;
        }
        targets.insert(channelId, matched);
    }

    void endProgramme()
    {
        if (!programmeTargets || !inWindow)
            return;
        for (const QString& id : *programmeTargets)
            guide.programmes[id].push_back({start, stop, title});
    }

    void readTokens()
    {
        while (!failed) {
            const auto token = xml.readNext();
            switch (token) {
            case QXmlStreamReader::StartElement: {
                const QStringView name = xml.name();
                if (!sawRoot) {
                    sawRoot = true;
                    if (name != u"tv") {
                        fail(QStringLiteral("not an XMLTV file (its root is <%1>)").arg(name.toString()));
                        return;
                    }
                } else if (in == In::Nothing && name == u"channel") {
                    in = In::Channel;
                    channelId = xml.attributes().value(QLatin1String("id")).toString();
                    channelNames.clear();
                } else if (in == In::Channel && name == u"display-name") {
                    in = In::DisplayName;
                    text.clear();
                } else if (in == In::Nothing && name == u"programme") {
                    in = In::Programme;
                    const auto attrs = xml.attributes();
                    programmeTargets = targetsOf(attrs.value(QLatin1String("channel")).toString());
                    haveTitle = false;
                    title.clear();
                    inWindow = false;
                    if (programmeTargets) {
                        const auto from = XmltvGuide::parseTime(attrs.value(QLatin1String("start")));
                        const auto to = XmltvGuide::parseTime(attrs.value(QLatin1String("stop")));
                        if (from && to && *to > *from) {
                            start = *from;
                            stop = *to;
                            inWindow = stop > window.first && start < window.second;
                        }
                    }
                } else if (in == In::Programme && name == u"title" && !haveTitle && programmeTargets && inWindow) {
                    in = In::Title;
                    text.clear();
                }
                break;
            }
            case QXmlStreamReader::Characters:
                if (in == In::DisplayName || in == In::Title)
                    text += xml.text();
                break;
            case QXmlStreamReader::EndElement: {
                const QStringView name = xml.name();
                if (in == In::DisplayName && name == u"display-name") {
                    channelNames << text;
                    in = In::Channel;
                } else if (in == In::Channel && name == u"channel") {
                    endChannel();
                    in = In::Nothing;
                } else if (in == In::Title && name == u"title") {
                    title = text.trimmed();
                    haveTitle = true;
                    in = In::Programme;
                } else if (in == In::Programme && name == u"programme") {
                    endProgramme();
                    in = In::Nothing;
                } else if (in == In::Nothing && name == u"tv") {
                    rootClosed = true;
                }
                break;
            }
            case QXmlStreamReader::Invalid:
                if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                    return; // wait for more text
                fail(QStringLiteral("the guide breaks off at line %1: %2").arg(xml.lineNumber()).arg(xml.errorString()));
                return;
            case QXmlStreamReader::EndDocument: return;
            default: break;
            }
        }
    }

    void feedXml(const char* data, qsizetype n)
    {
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
};

XmltvReader::XmltvReader(const QList<GuideChannel>& channels, std::pair<qint64, qint64> window, XmltvGuide& into)
    : d(std::make_unique<Impl>(into, window))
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
