// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// XmltvReader: what the guide keeps of the elements XmlScanner reports. It works on the UTF-8
// bytes of the file and makes text only of what it keeps: ids are looked up as bytes, times read
// from bytes, and a title becomes a QString once it is the programme's.

#include "xml_scanner.h"
#include "xmltv_guide.h"

#include <zlib.h>

#include <algorithm>
#include <deque>
#include <string>

namespace qiro {

namespace {

QString textOf(std::string_view bytes) { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// A lookup key over bytes that stay where they are.
QByteArray keyOf(std::string_view bytes) { return QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())); }

bool isBlank(std::string_view bytes) { return std::all_of(bytes.begin(), bytes.end(), XmlScanner::isSpace); }

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

struct XmltvReader::Impl {
    // A key of the guide (a channel record id, or an XMLTV id for allChannels) and what it holds
    // until the read settles.
    struct Target {
        QString id;
        QList<GuideProgramme> programmes;
        QHash<qint64, int> perDay; // UTC day -> programmes kept
    };

    XmltvGuide& guide;
    const XmltvReadOptions options;
    const XmltvLimits& limits = options.limits;
    // UTF-8 bytes enough for limits.textChars characters; the text is cut to those afterwards.
    const std::size_t textBytes = static_cast<std::size_t>(std::max(limits.textChars, 0)) * 4;
    const std::string language = options.language.toStdString();
    XmltvReport report;
    QHash<QString, QStringList> byTvgId; // lower-cased tvg-id -> channel record ids
    QHash<QString, QStringList> byName; // lower-cased name -> channel record ids
    std::deque<Target> targets;
    QHash<QString, int> targetOfKey; // guide key -> its place in targets
    // XMLTV channel id -> its targets, for the ids that matched something: a file of millions of
    // ids nobody wants must not fill this.
    QHash<QByteArray, QList<int>> routes;
    QHash<QString, qsizetype> declared; // XMLTV channel id -> its place in report.channels
    qsizetype channelElements = 0;
    qsizetype kept = 0;
    // The last programme's channel id and its targets: a guide lists a channel's programmes together.
    std::string lastChannel;
    QList<int> lastTargets;
    bool lastKnown = false;

    XmlScanner xml {limits.elementBytes};
    QString error;
    bool failed = false;
    bool sawRoot = false;
    bool rootClosed = false;
    bool settled = false;
    qint64 xmlBytes = 0; // given to the scanner so far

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
    std::string text; // of the display-name or title being read, UTF-8
    std::string attribute; // an attribute value being decoded
    QList<int> programmeTargets; // empty: the programme is skipped
    qint64 start = 0, stop = 0; // stop 0: none given, the next programme's start ends it
    QString title;
    std::string titleLang;
    bool haveTitle = false, titleInLanguage = false;

    Impl(XmltvGuide& g, const XmltvReadOptions& o) : guide(g), options(o) { }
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

    // The decoded value of an attribute of the current element (empty when it has none).
    std::string_view attributeValue(std::string_view name, std::size_t cap = std::string::npos)
    {
        attribute.clear();
        if (const auto raw = xml.attribute(name))
            xml.decodeAttribute(*raw, attribute, cap);
        return attribute;
    }

    int targetFor(const QString& key)
    {
        const auto it = targetOfKey.constFind(key);
        if (it != targetOfKey.constEnd())
            return *it;
        targets.push_back({key, {}, {}});
        const int at = static_cast<int>(targets.size() - 1);
        targetOfKey.insert(key, at);
        return at;
    }

    QList<int> lookUp(std::string_view xmltvId)
    {
        const auto it = routes.constFind(keyOf(xmltvId));
        if (it != routes.constEnd())
            return *it;
        QList<int> found;
        if (options.allChannels) {
            if (!xmltvId.empty())
                found << targetFor(textOf(xmltvId));
        } else {
            // A programme of a channel the file did not declare (or not yet): by its id alone.
            for (const QString& id : byTvgId.value(textOf(xmltvId).toLower()))
                found << targetFor(id);
        }
        if (!found.isEmpty())
            routes.insert(QByteArray(xmltvId.data(), static_cast<qsizetype>(xmltvId.size())), found);
        return found;
    }

    const QList<int>& targetsOf(std::string_view xmltvId)
    {
        if (!lastKnown || xmltvId != lastChannel) {
            lastTargets = lookUp(xmltvId);
            lastChannel.assign(xmltvId);
            lastKnown = true;
        }
        return lastTargets;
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
        const QByteArray key = channelId.toUtf8();
        QList<int> matched = routes.value(key);
        auto add = [&matched, this](const QStringList& ids) {
            for (const QString& id : ids) {
                const int t = targetFor(id);
                if (!matched.contains(t))
                    matched << t;
            }
        };
        add(byTvgId.value(channelId.toLower()));
        if (matched.isEmpty())
            for (const QString& name : std::as_const(channelNames))
                add(byName.value(name.trimmed().toLower()));
        if (!matched.isEmpty()) {
            routes.insert(key, matched);
            lastKnown = false;
        }
    }

    void startProgramme()
    {
        in = In::Programme;
        haveTitle = titleInLanguage = false;
        title.clear();
        programmeTargets = targetsOf(attributeValue("channel"));
        if (programmeTargets.isEmpty()) {
            ++report.unknownChannel;
            return;
        }
        const auto from = XmltvGuide::parseTime(attributeValue("start"));
        const std::string_view stopText = attributeValue("stop");
        const auto to = isBlank(stopText) ? std::optional<qint64>(0) : XmltvGuide::parseTime(stopText);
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

    QString textRead() const { return textOf(text).left(limits.textChars); }

    void endTitle()
    {
        const bool inLanguage = !language.empty() && equalsIgnoringAsciiCase(titleLang, language);
        if (!haveTitle || (inLanguage && !titleInLanguage)) {
            title = textRead().simplified(); // a title broken over lines reads as one line
            haveTitle = true;
            titleInLanguage = inLanguage;
        }
    }

    void endProgramme()
    {
        const qint64 day = start >= 0 ? start / 86400 : (start - 86399) / 86400;
        for (const int t : std::as_const(programmeTargets)) {
            Target& target = targets[static_cast<std::size_t>(t)];
            int& n = target.perDay[day];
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
            target.programmes.push_back({start, stop, title});
        }
    }

    void readTokens()
    {
        while (!failed) {
            switch (xml.next()) {
            case XmlScanner::Token::NeedMore: return;
            case XmlScanner::Token::Error:
                if (xml.fault() == XmlScanner::Fault::TooLong)
                    stopAt(QStringLiteral("element"),
                           QStringLiteral("the guide has an element or text longer than %1 MB").arg(limits.elementBytes >> 20));
                else
                    fail(xml.error());
                return;
            case XmlScanner::Token::StartElement: {
                if (++depth > limits.depth) {
                    stopAt(QStringLiteral("depth"), QStringLiteral("the guide nests elements more than %1 deep").arg(limits.depth));
                    return;
                }
                const std::string_view name = xml.name();
                if (!sawRoot) {
                    sawRoot = true;
                    if (name != "tv") {
                        fail(QStringLiteral("not an XMLTV file (its root is <%1>)").arg(textOf(name).left(64)));
                        return;
                    }
                } else if (depth == 2 && name == "channel") {
                    in = In::Channel;
                    channelId = textOf(attributeValue("id", textBytes)).left(limits.textChars);
                    channelNames.clear();
                } else if (in == In::Channel && depth == 3 && name == "display-name") {
                    in = In::DisplayName;
                    text.clear();
                    xml.setTextWanted(static_cast<qsizetype>(textBytes));
                } else if (depth == 2 && name == "programme") {
                    startProgramme();
                } else if (in == In::Programme && depth == 3 && name == "title" && !programmeTargets.isEmpty()) {
                    in = In::Title;
                    titleLang = attributeValue("lang", 64);
                    text.clear();
                    xml.setTextWanted(static_cast<qsizetype>(textBytes));
                }
                break;
            }
            case XmlScanner::Token::Text: text += xml.text(); break;
            case XmlScanner::Token::EndElement: {
                --depth;
                if (in == In::DisplayName && depth == 2) {
                    xml.setTextWanted(0);
                    channelNames << textRead().trimmed();
                    in = In::Channel;
                } else if (in == In::Channel && depth == 1) {
                    endChannel();
                    in = In::Nothing;
                } else if (in == In::Title && depth == 2) {
                    xml.setTextWanted(0);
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
        xml.feed(std::string_view(data, static_cast<std::size_t>(n)));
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

    // Hands each target's programmes to the guide, sorts them, keeps the first of those that start
    // together, and ends those without a stop where the next one starts. Runs once, also after a
    // fault or a limit.
    void settle()
    {
        if (settled)
            return;
        settled = true;
        for (Target& t : targets) {
            if (t.programmes.isEmpty())
                continue;
            QList<GuideProgramme>& list = guide.programmes[t.id];
            if (list.isEmpty())
                list = std::move(t.programmes);
            else
                list.append(std::move(t.programmes));
        }
        targets = {};
        targetOfKey = {};
        routes = {};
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

} // namespace qiro
