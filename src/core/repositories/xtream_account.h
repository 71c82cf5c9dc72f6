// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/net/http_client.h"

#include <QList>
#include <QString>

namespace qiro {

// One query parameter of a URL: its name as written and its first value, percent-decoded.
struct UriQuerytModel {
    QString key;
    QString value;
    bool operator==(const UriQuerytModel&) const = default;
};

// What a playlist URL says about an Xtream account.
struct XtreamAccount {
    QString host; // scheme://host[:port]
    QString username;
    QString password;
    QString apiUrl; // host + "/player_api.php?username=...&password=..."
};

// Each distinct name once, in the order of first appearance, with its first value.
QList<UriQuerytModel> queryParameters(const QString& url);

// The three URL forms: credentials in the query, host/playlist/user/password, or anything else.
XtreamAccount detectXtream(const QString& url);

struct LoginOutcome {
    bool confirmed = false;
    bool hasExpiry = false; // the answer carried user_info and server_info and a usable exp_date type
    QString expDate; // "" when the account has none
    QString timeZone; // "server_info"."timezone" when it is a text, else ""
};

// Reads a login answer: confirmed when the expiry is empty or later than `nowSeconds`.
LoginOutcome evaluateLogin(const HttpResponse& response, qint64 nowSeconds);

} // namespace qiro
