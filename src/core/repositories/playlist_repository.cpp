// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "playlist_repository.h"

#include "core/net/http_client.h"
#include "core/registry/deployment_settings.h"
#include "core/registry/session.h"
#include "core/repositories/data_encode_repository.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/store_keys.h"
#include "core/repositories/util_repository.h"
#include "core/repositories/xtream_account.h"
#include "core/util/clock.h"
#include "core/util/language_strings.h"

#include <QCoro/QCoroTimer>
#include <QLoggingCategory>
#include <QPointer>

namespace qiro {

// Fetches the device's playlists from the service, keeps a copy in the core store and makes one
// playlist the current session. load looks for an endpoint that answers, or falls back to the
// saved copy, and loadData publishes the list and then starts select. select opens the playlist's
// store, tests its address through login and has the catalogue loaded. The results land in the
// shared Session, from which PlayerRepository builds its URLs. The context may end during a wait,
// so code that uses it afterwards checks a ContextGuard first.
Q_LOGGING_CATEGORY(lcService, "qiro.service")

namespace {

constexpr auto kAppType = "windows";
constexpr int kStoreToastWidth = 520;
constexpr std::chrono::milliseconds kPauseBeforeSelection {100};
constexpr std::chrono::seconds kPauseBeforeHome {5};

// A member written as text; "" when absent or null.
QString memberText(const json::Json& o, const char* key)
{
    const auto it = o.find(key);
    if (it == o.end() || it->is_null())
        return {};
    return json::textForm(&*it);
}

// A bare host name gets the https scheme; text that already contains "http" is left alone.
QString withScheme(const QString& host) { return host.contains(QLatin1String("http")) ? host : QStringLiteral("https://") + host; }

} // namespace

PlaylistRepository::PlaylistRepository(std::shared_ptr<StorageRepository> storage, std::shared_ptr<UtilRepository> util,
                                       std::shared_ptr<DataEncodeRepository> encode, std::shared_ptr<Session> session,
                                       QString defaultPortal)
    : m_storage(std::move(storage)), m_util(std::move(util)), m_encode(std::move(encode)), m_session(std::move(session)),
      m_http(std::make_unique<HttpClient>())
{
    // A starting value only: load replaces it once a main address has been stored or the service
    // names one.
    m_session->mainUrl = std::move(defaultPortal);
}

// Changes the session only. load writes the same two values to the core store itself, and
// restoreIdentity reads them back from there.
void PlaylistRepository::setIdentity(const QString& macAddress, const QString& deviceKey)
{
    m_session->macAddress = macAddress;
    m_session->deviceKey = deviceKey;
}

void PlaylistRepository::restoreIdentity()
{
    setIdentity(m_storage->getCoreData(keys::macAddress), m_storage->getCoreData(keys::deviceKey));
}

PlaylistRepository::~PlaylistRepository() = default;

QByteArray PlaylistRepository::envelope(const json::Json& request) const { return m_encode->envelope(request); }

// Sends a prepared body and returns the decoded payload. A failed request, an answer that is not
// JSON, a missing "data" and an undecodable payload all give nullopt after a log line, so callers
// need only one test for failure. The shape of the payload is left to them to check.
QCoro::Task<std::optional<json::Json>> PlaylistRepository::postEnvelope(QString url, QByteArray body)
{
    auto sending = m_http->postJson(url, body);
    const HttpResponse response = co_await sending;
    if (!response.ok || !response.isJson) {
        qCWarning(lcService).noquote() << HttpClient::redacted(url)
                                       << "failed:" << (response.ok ? QStringLiteral("not a JSON answer") : response.error);
        co_return std::nullopt;
    }
    const auto data = DataEncodeRepository::answerData(response.body);
    if (!data) {
        qCWarning(lcService).noquote() << url << "answered without \"data\"";
        co_return std::nullopt;
    }
    DataEncodeRepository::Decoded decoded = m_encode->customDecode(*data);
    if (decoded.error || !decoded.value) {
        qCWarning(lcService).noquote() << url
                                       << "answered an unreadable payload:" << (decoded.error ? decoded.why : QStringLiteral("empty"));
        co_return std::nullopt;
    }
    // The value is a member of a local object, which co_return would copy without the explicit
    // move.
    co_return std::move(decoded.value);
}

QCoro::Task<std::optional<json::Json>> PlaylistRepository::post(QString url, json::Json request)
{
    auto posting = postEnvelope(url, envelope(request));
    co_return co_await posting;
}

// Returns true once an answer or a saved copy has been accepted, which does not mean that a
// playlist is selected yet. With a stored endpoint only that one is asked; without one, the
// bootstrap endpoints supply the candidates, which are then tried in order.
QCoro::Task<bool> PlaylistRepository::load(PlaylistContext* context)
{
    // Taken before the first wait, while the context is certain to exist. A null context counts as
    // ended, so the checks below return false for it.
    ContextGuard alive(context);
    const json::Json request {{"app_device_id", m_session->deviceId.toStdString()}, {"app_type", kAppType}, {"version", "1.0.0"}};
    // Built once, since every endpoint asked below receives the same request.
    const QByteArray body = envelope(request);
    auto isObject = [](const std::optional<json::Json>& p) { return p && p->is_object(); };

    std::optional<json::Json> payload;
    const QString stored = m_storage->getCoreData(keys::apiUrl);
    if (!stored.isEmpty()) {
        // The endpoint that answered last time; when it fails, the saved answer is used and no
        // other endpoint is tried.
        auto asking = postEnvelope(stored + QStringLiteral("playlist_info"), body);
        payload = co_await asking;
        if (!isObject(payload)) {
            if (!alive)
                co_return false;
            auto fallback = loadLocalContents(context);
            co_return co_await fallback;
        }
        // Set only after the endpoint has answered with an object; addPlaylist and deletePlaylist
        // build their addresses from it.
        m_session->apiUrl = stored;
        const QString main = m_storage->getCoreData(keys::mainUrl);
        if (!main.isEmpty())
            m_session->mainUrl = main;
    } else {
        const DeploymentSettings& settings = DeploymentSettings::current();
        // The configured list is the last resort: domains named by a bootstrap endpoint replace
        // it, and failing that, those saved from an earlier start.
        QStringList candidates = settings.fallbackEndpoints;
        bool bootstrapped = false;
        for (const QString& boot : settings.bootstrapEndpoints) {
            auto asking = postEnvelope(boot + QStringLiteral("/playlist_info"), body);
            const auto answer = co_await asking;
            if (!isObject(answer))
                continue;
            // The first bootstrap endpoint that answers with an object ends the search, even when
            // it names no domains; the configured candidates then stay in use.
            bootstrapped = true;
            if (answer->contains("main_domain")) {
                m_session->mainUrl = withScheme(memberText(*answer, "main_domain"));
                m_storage->saveCoreData(keys::mainUrl, m_session->mainUrl);
            }
            if (answer->contains("domains") && answer->at("domains").is_array()) {
                QStringList domains;
                for (const auto& d : answer->at("domains")) {
                    QString base = withScheme(json::textForm(&d));
                    // The candidates get "playlist_info" appended directly, so a plain domain
                    // needs "/api/" with its closing slash. An entry that already contains "/api"
                    // is kept as given.
                    if (!base.contains(QLatin1String("/api")))
                        base += QStringLiteral("/api/");
                    domains << base;
                }
                candidates = domains;
                m_storage->saveCoreData(keys::apiUrls, domains.join(QLatin1Char(',')));
            }
            break;
        }
        // No bootstrap endpoint answered, so the main address and candidates saved by an earlier
        // start are used where they exist.
        if (!bootstrapped) {
            const QString main = m_storage->getCoreData(keys::mainUrl);
            if (!main.isEmpty())
                m_session->mainUrl = main;
            const QString saved = m_storage->getCoreData(keys::apiUrls);
            if (!saved.isEmpty())
                candidates = saved.split(QLatin1Char(','));
        }
        for (const QString& candidate : std::as_const(candidates)) {
            auto asking = postEnvelope(candidate + QStringLiteral("playlist_info"), body);
            auto answer = co_await asking;
            if (!isObject(answer))
                continue;
            payload = std::move(answer);
            m_session->apiUrl = candidate;
            // Storing the candidate that answered sends the next start straight to the first
            // branch, without a new search.
            m_storage->saveCoreData(keys::apiUrl, candidate);
            break;
        }
        if (!isObject(payload)) {
            if (!alive)
                co_return false;
            auto fallback = loadLocalContents(context);
            co_return co_await fallback;
        }
    }

    // Checked before the identity and lock code are stored, so an answer that arrives after the
    // context has ended does not change them.
    if (!alive)
        co_return false;
    setIdentity(memberText(*payload, "mac_address"), memberText(*payload, "device_key"));
    m_storage->saveCoreData(keys::deviceKey, m_session->deviceKey);
    m_storage->saveCoreData(keys::macAddress, m_session->macAddress);
    m_storage->saveCoreData(keys::lockCode, memberText(*payload, "parent_pin"));
    // Not awaited: the coroutine runs at once up to its pause, by which time the list is saved and
    // published, and load returns while the pause and the selection go on. It owns the payload
    // through the move, so nothing here needs to outlive the call.
    loadData(context, false, std::move(*payload));
    co_return true;
}

// Works from the answer saved by an earlier load. Without one it shows the failure message and
// returns false.
QCoro::Task<bool> PlaylistRepository::loadLocalContents(PlaylistContext* context)
{
    if (!m_storage->getCoreData(keys::playlists).isEmpty()) {
        // The identity has to be back in the session because requests to change playlists send the
        // MAC address from there.
        restoreIdentity();
        // The empty object is a placeholder, since loadData reads the store instead when fromLocal
        // is set. This call is awaited, so the result comes only after the pause, with the
        // selection started.
        auto loading = loadData(context, true, json::Json::object());
        co_await loading;
        co_return true;
    }
    m_util->showToast(QString::fromLatin1(kConnectFailed));
    co_return false;
}

// Brings both sources into one object with "languages" and "urls", so that a saved copy and a
// fresh answer take the same path from there on.
QCoro::Task<> PlaylistRepository::loadData(PlaylistContext* context, bool fromLocal, json::Json payload)
{
    json::Json data = json::Json::object();
    if (fromLocal) {
        // Text that does not parse leaves its member out, and the checks below then skip that
        // part.
        if (auto languages = json::parse(m_storage->getCoreData(keys::languages)))
            data["languages"] = std::move(*languages);
        if (auto urls = json::parse(m_storage->getCoreData(keys::playlists)))
            data["urls"] = std::move(*urls);
    } else {
        data = std::move(payload);
    }
    if (!data.is_object())
        co_return;

    // Done before the playlists are looked at, so the texts are updated even when the list turns
    // out to be missing or unreadable.
    if (data.contains("languages") && data["languages"].is_array())
        applyLanguages(data["languages"]);

    if (!data.contains("urls") || !data["urls"].is_array())
        co_return;
    PlayLists playlists;
    for (const auto& entry : data["urls"]) {
        const QString url = entry.is_object() && entry.contains("url") ? json::textForm(&entry["url"]) : QString();
        // Entries without a web address are passed over, whereas an entry that has one but cannot
        // be read gives up the whole list.
        if (!url.contains(QLatin1String("http")))
            continue;
        auto record = PlayListModel::fromJson(entry);
        if (!record) {
            qCWarning(lcService).noquote() << "a playlist of the service cannot be read; the list is left as it was";
            co_return;
        }
        playlists << *record;
    }
    // Saved only after every usable entry has been read, so an unreadable answer does not replace
    // the last good copy. The array is stored as received, including the entries passed over
    // above.
    m_storage->saveCoreData(keys::playlists, json::dump(data["urls"]));
    if (!context)
        co_return;
    ContextGuard alive(context);
    context->playlistsUpdated(playlists);
    auto pause = QCoro::sleepFor(kPauseBeforeSelection);
    co_await pause;
    // The empty id makes select choose the playlist used last. It is not awaited, so loadData ends
    // here while the selection continues.
    if (alive)
        select(context, QString(), true);
}

// Stores the received languages, then activates the one whose code is stored. A stored code
// missing from the list is replaced by "en" in the store as well, so the earlier choice does not
// return on the next start.
void PlaylistRepository::applyLanguages(const json::Json& languages)
{
    // Saved as received: entries that are not language objects are kept, and the lookup passes them by.
    m_storage->saveCoreData(keys::languages, json::dump(languages));
    QString code = m_storage->getCoreData(keys::languageCode).toLower();
    if (code.isEmpty() || !json::findLanguage(languages, code, true)) {
        code = QStringLiteral("en");
        m_storage->saveCoreData(keys::languageCode, code);
    }
    // A list without the stored code and without "en" leaves no table: every text shows its default.
    const json::Json* chosen = json::findLanguage(languages, code, true);
    m_util->language()->select(code, chosen ? json::wordsOf(*chosen) : LanguageStrings::Words {});
}

// Sends the complete list and not just the addition: the playlists already shown are marked
// is_created true and the new one false. The service's answer then replaces the shown list as a
// whole.
QCoro::Task<bool> PlaylistRepository::addPlaylist(PlaylistContext* context, QString name, QString username, QString password, QString url,
                                                  QString type)
{
    ContextGuard alive(context);
    json::Json list = json::Json::array();
    if (context) {
        for (const auto& p : context->playlists()) {
            // The demo entry is left out of what is sent to the service.
            if (p.id == QLatin1String("demo"))
                continue;
            json::Json o = p.toJson();
            o["is_created"] = true;
            list.push_back(std::move(o));
        }
    }
    list.push_back(json::Json {{"is_created", false},
                               {"playlist_type", type.toStdString()},
                               {"url", url.toStdString()},
                               {"origin_type", type.toStdString()},
                               {"origin_url", url.toStdString()},
                               {"password", password.toStdString()},
                               {"username", username.toStdString()},
                               {"playlist_name", name.toStdString()}});
    const json::Json request {{"mac_address", m_session->macAddress.toStdString()}, {"app_type", kAppType}, {"playlists", list}};
    auto asking = post(m_session->apiUrl + QStringLiteral("/update_playlist"), request);
    const auto answer = co_await asking;
    if (!answer || !answer->is_array())
        co_return false;
    PlayLists playlists;
    for (const auto& entry : *answer) {
        auto record = PlayListModel::fromJson(entry);
        // One unreadable record rejects the answer, and the shown list stays as it was.
        if (!record)
            co_return false;
        playlists << *record;
    }
    // The service has accepted the playlist by now, so the result is true even when no context is
    // left to update.
    if (alive)
        context->playlistsUpdated(playlists);
    co_return true;
}

// Removes the playlist at the service first and touches local state only after that succeeded, so
// a refused request leaves everything in place.
QCoro::Task<bool> PlaylistRepository::deletePlaylist(PlaylistContext* context, QString id)
{
    ContextGuard alive(context);
    const json::Json request {{"mac_address", m_session->macAddress.toStdString()},
                              {"app_type", kAppType},
                              {"remove_ids", json::Json::array({id.toStdString()})}};
    auto sending = m_http->postJson(m_session->apiUrl + QStringLiteral("/update_playlist"), envelope(request));
    const HttpResponse response = co_await sending;
    if (!response.ok || !response.isJson)
        co_return false;
    // Only the presence of "data" matters here; the payload is neither decoded nor used, which is
    // why this does not go through post.
    if (!DataEncodeRepository::answerData(response.body))
        co_return false;

    // The store file stays on disk; an open store is closed (a selected one then reads empty).
    auto closing = m_storage->closeStore(StorageRepository::setBoxName(id));
    co_await closing;
    if (!alive)
        co_return true;

    // Read after the waits, so changes made to the list while the request was running are kept.
    PlayLists copy = context->playlists();
    qsizetype at = -1;
    for (qsizetype i = 0; i < copy.size(); ++i)
        if (copy[i].id == id) {
            at = i;
            break;
        }
    if (at < 0)
        co_return false;
    if (context->selectedPlaylistId() == id) {
        // The last remaining playlist leaves nothing to select, so the catalogue is cleared.
        // Otherwise the one before it takes over, or the second when the first is deleted: index 2
        // hands over to 1, index 0 to 1. These indices refer to the full list, so the removal has
        // to come afterwards.
        if (copy.size() == 1)
            context->clearCatalogue();
        else
            context->playlistSelected(copy[at == 0 ? 1 : at - 1].id, false);
    }
    copy.removeAt(at);
    context->playlistsUpdated(copy);
    co_return true;
}

// Takes the text after the first "output=", up to a second one or the end, and compares it whole.
// An address ending in "output=hls" gives m3u8; one ending in "output=ts", or without the marker,
// gives ts.
void PlaylistRepository::setStreamFormat(const QString& url)
{
    const QString marker = QStringLiteral("output=");
    const qsizetype at = url.indexOf(marker);
    if (at >= 0) {
        QString rest = url.mid(at + marker.size());
        const qsizetype next = rest.indexOf(marker);
        if (next >= 0)
            rest = rest.left(next);
        if (rest == QLatin1String("hls") || rest == QLatin1String("m3u8")) {
            m_session->liveStreamExtension = QStringLiteral("m3u8");
            return;
        }
    }
    m_session->liveStreamExtension = QStringLiteral("ts");
}

// Makes one playlist current: the given id, else the one used last, else the first. True means the
// catalogue load was requested, and at start-up also that the home screen was announced.
QCoro::Task<bool> PlaylistRepository::select(PlaylistContext* context, QString id, bool fromSplash)
{
    if (!context)
        co_return false;
    const PlayLists playlists = context->playlists();
    if (playlists.isEmpty())
        co_return false;
    if (id.isEmpty())
        id = m_storage->getCoreData(keys::recentPlaylistId);
    if (id.isEmpty())
        id = playlists.first().id;
    // Starting from the first playlist covers an id that is no longer in the list, such as a
    // remembered playlist deleted since.
    PlayListModel chosen = playlists.first();
    for (const auto& p : playlists)
        if (p.id == id) {
            chosen = p;
            break;
        }
    // The store comes first: a playlist whose data cannot be opened is not selected at all, so
    // nothing of it is written into the previous playlist's store.
    // (The program's context outlives every selection; the guard is for tests that end first.)
    ContextGuard alive(context);
    auto opening = m_storage->initDataStroage(chosen.id);
    const bool opened = co_await opening;
    if (!alive)
        co_return false;
    if (!opened) {
        m_util->showToast(m_storage->lastErrorIsLocked()
                              ? QStringLiteral("Cannot open the data of this playlist: it is in use by another program")
                              : QStringLiteral("Cannot open the data of this playlist: it cannot be read"),
                          kStoreToastWidth);
        co_return false;
    }
    // From here on the session and the remembered id change. They wait for the store to open so
    // that a failure leaves the previous playlist's values in force.
    setStreamFormat(chosen.url);
    m_storage->saveCoreData(keys::recentPlaylistId, chosen.id);
    // The expiry shown is the new playlist's: none until its account says otherwise (an M3U
    // playlist never does).
    context->expiryUpdated(QString());
    if (fromSplash)
        context->playlistSelected(chosen.id, true);
    auto checking = checkIsXtreme(context, chosen.url);
    const bool xtream = co_await checking;
    if (!alive)
        co_return false;
    // Whatever login does not confirm is handled as M3U. The flag is set before the catalogue is
    // requested, since playUrl and archiveUrls choose their kind of address by it.
    m_session->isM3u = !xtream;
    context->loadCatalogue(xtream ? QString() : chosen.url);
    if (fromSplash) {
        // Only the start-up selection waits here, after the catalogue load has been requested; a
        // later selection returns at once.
        auto pause = QCoro::sleepFor(kPauseBeforeHome);
        co_await pause;
        if (!alive)
            co_return false;
        context->homeDue();
    }
    co_return true;
}

// Fills the session's account fields from the address before calling login, which reads the API
// address from there.
QCoro::Task<bool> PlaylistRepository::checkIsXtreme(PlaylistContext* context, QString url)
{
    const XtreamAccount account = detectXtream(url);
    m_session->xtreamHost = account.host;
    m_session->xtreamUsername = account.username;
    m_session->xtreamPassword = account.password;
    m_session->xtreamApiUrl = account.apiUrl;
    // Cleared so that the previous playlist's zone cannot shift archive times while the login is
    // still under way.
    m_session->xtreamTimeZone.clear();
    auto checking = login(context);
    co_return co_await checking;
}

// Asks the account address once and lets evaluateLogin judge the answer against the current time.
// The time zone is stored whatever the outcome, while the expiry is passed on only when there is
// one and the context still exists.
QCoro::Task<bool> PlaylistRepository::login(PlaylistContext* context)
{
    ContextGuard alive(context);
    auto request = m_http->get(m_session->xtreamApiUrl);
    const HttpResponse response = co_await request;
    const LoginOutcome outcome = evaluateLogin(response, clock::now().toSecsSinceEpoch());
    m_session->xtreamTimeZone = outcome.timeZone;
    if (outcome.hasExpiry && alive)
        context->expiryUpdated(outcome.expDate);
    co_return outcome.confirmed;
}

} // namespace qiro
