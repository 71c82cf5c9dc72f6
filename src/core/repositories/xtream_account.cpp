// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xtream_account.h"

#include "core/net/json_doc.h"

#include <QUrl>

namespace qiro {

namespace {

// Query components decode "+" as a space, as the servers' own form decoding does.
QString decodeComponent(QString s)
{
    // The plus signs must go first, so that an encoded plus survives: "a+b%2Bc" becomes "a b+c".
    // In the other order it would turn into a space too.
    s.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(s.toUtf8());
}

} // namespace

QList<UriQuerytModel> queryParameters(const QString& url)
{
    QList<UriQuerytModel> out;
    const qsizetype q = url.indexOf(QLatin1Char('?'));
    if (q < 0)
        return out;
    QString query = url.mid(q + 1);
    query = query.section(QLatin1Char('#'), 0, 0);
    for (const QString& part : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        // Only the first "=" separates name and value, so "t=a=b" has the value "a=b". A part
        // without "=" is kept with an empty value.
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        const QString name = decodeComponent(eq < 0 ? part : part.left(eq));
        const QString value = eq < 0 ? QString() : decodeComponent(part.mid(eq + 1));
        // The first of several equal names wins: "a=1&a=2" yields only a=1. Names are compared
        // after decoding and with their case, so "a" and "A" are both kept.
        bool seen = false;
        for (const auto& p : out)
            seen = seen || p.key == name;
        if (!seen)
            out.push_back({name, value});
    }
    return out;
}

XtreamAccount detectXtream(const QString& url)
{
    XtreamAccount a;
    if (url.contains(QLatin1String("username=")) && url.contains(QLatin1String("password="))) {
        const QUrl u(url);
        a.host = u.scheme() + QStringLiteral("://") + u.host();
        // port() is -1 when the address names none; a named one, such as 8080, must stay part of
        // the host.
        if (u.port() >= 0)
            a.host += QLatin1Char(':') + QString::number(u.port());
        for (const auto& p : queryParameters(url)) {
            // An empty value is skipped, so it cannot wipe a name or password found earlier in the
            // query.
            if (p.value.isEmpty())
                continue;
            const QString name = p.key.toLower();
            if (name == QLatin1String("username"))
                a.username = p.value;
            else if (name == QLatin1String("password"))
                a.password = p.value;
        }
    } else if (url.contains(QLatin1String("/playlist/"))) {
        const qsizetype at = url.indexOf(QLatin1String("/playlist/"));
        a.host = url.left(at);
        // 10 is the length of "/playlist/". What follows is read as name, then password:
        // "ann/77/x" gives "ann" and "77", and the rest is ignored. value() returns an empty text
        // for a missing piece.
        const QStringList pieces = url.mid(at + 10).split(QLatin1Char('/'));
        a.username = pieces.value(0);
        a.password = pieces.value(1);
    } else {
        // Any other address is taken whole as the host, and the name and password stay empty.
        a.host = url;
    }
    a.apiUrl = a.host + QStringLiteral("/player_api.php?username=") + a.username + QStringLiteral("&password=") + a.password;
    return a;
}

LoginOutcome evaluateLogin(const HttpResponse& response, qint64 nowSeconds)
{
    LoginOutcome out;
    if (!response.ok || !response.isJson)
        return out;
    const auto doc = JsonDoc::parse(response.body);
    if (!doc || !doc->isObject())
        return out;
    const auto user = doc->member("user_info");
    const auto server = doc->member("server_info");
    // Both objects must be present, but a server_info of another type only costs the time zone,
    // while user_info must be an object.
    if (isNull(user) || isNull(server))
        return out;
    if (user->type() != simdjson::dom::element_type::OBJECT)
        return out;
    if (server->type() == simdjson::dom::element_type::OBJECT) {
        auto zone = server->get_object().value_unsafe()["timezone"];
        if (!zone.error() && zone.value_unsafe().type() == simdjson::dom::element_type::STRING)
            out.timeZone = jsonText(zone.value_unsafe());
    }
    auto exp = user->get_object().value_unsafe()["exp_date"];
    // A missing or null exp_date leaves expDate empty, which counts below as an account without an
    // end. Any other type than text, a bare number included, ends the check unconfirmed.
    if (!exp.error() && exp.value_unsafe().type() != simdjson::dom::element_type::NULL_VALUE) {
        if (exp.value_unsafe().type() != simdjson::dom::element_type::STRING)
            return out;
        out.expDate = jsonText(exp.value_unsafe());
    }
    // Set once exp_date has been accepted, even if it is empty; it does not mean that there is a
    // date.
    out.hasExpiry = true;
    if (out.expDate.isEmpty()) {
        out.confirmed = true;
        return out;
    }
    bool ok = false;
    const qint64 expiry = out.expDate.toLongLong(&ok);
    // The account ends at the expiry second itself: with expiry 1000, 999 is confirmed and 1000 is
    // not. A text that is not an integer is never confirmed.
    out.confirmed = ok && nowSeconds < expiry;
    return out;
}

} // namespace qiro
