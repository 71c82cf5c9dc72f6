// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util_repository.h"

#include "core/models/catalogue.h"
#include "core/net/http_client.h"
#include "core/net/json.h"
#include "core/registry/deployment_settings.h"
#include "core/registry/session.h"
#include "core/repositories/data_encode_repository.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/store_keys.h"
#include "core/util/language_strings.h"
#include "core/util/text_keys.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <QRegularExpression>
#include <QUuid>

namespace qiro {

// Gives the screens their texts, times, device identity and toasts, mostly from settings in the
// core store. Settings are read again on each call, so a changed time format or subtitle size
// applies from the next call on. Programme times run from programTimes through programStart and
// getProgramTime to formatTime, with an unreadable time turning into an empty text on the way.
// getDeviceId writes its result into the shared session, while changePinCode reads the service
// address and MAC address from there, so these must be set before it is called. Toasts leave as a
// signal, and the machine identifier comes from a function passed in, which lets a caller replace
// the lookup.
UtilRepository::UtilRepository(std::shared_ptr<StorageRepository> storage, std::shared_ptr<DataEncodeRepository> encode,
                               std::shared_ptr<Session> session, std::function<QString()> systemId, QObject* parent)
    : QObject(parent), m_storage(std::move(storage)), m_encode(std::move(encode)), m_session(std::move(session)),
      m_language(new LanguageStrings(this)), m_systemId(std::move(systemId)), m_http(std::make_unique<HttpClient>())
{ }

// Defined here because HttpClient is only declared in the header, and the unique_ptr needs the
// full type to delete it.
UtilRepository::~UtilRepository() = default;

QCoro::Task<bool> UtilRepository::changePinCode(QString pin)
{
    if (!m_encode)
        co_return false;
    const json::Json request {
        {"mac_address", m_session->macAddress.toStdString()}, {"app_type", "windows"}, {"pin_code", pin.toStdString()}};
    auto sending = m_http->postJson(m_session->apiUrl + QStringLiteral("/changeParentPin"), m_encode->envelope(request));
    const HttpResponse response = co_await sending;
    if (!response.ok || !response.isJson)
        co_return false;
    const auto data = DataEncodeRepository::answerData(response.body);
    // An HTTP success is not enough: the answer must carry data that decodes without an error. The
    // stored lock code is not touched, so getLockCode keeps returning the old PIN until the caller
    // saves the new one.
    co_return data && !m_encode->customDecode(*data).error;
}

QString UtilRepository::getLockCode() const
{
    const QString stored = m_storage->getCoreData(keys::lockCode);
    return stored.isEmpty() ? DeploymentSettings::current().defaultParentalPin : stored;
}

QString UtilRepository::getText(const QString& key, const QString& fallback) const { return m_language->text(key, fallback); }

QString UtilRepository::getText(QLatin1String key) const { return getText(QString(key), QString(text::english(key))); }

QString UtilRepository::formatAsGuid(const QString& hex32)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{32}$"));
    if (!hex.match(hex32).hasMatch())
        return {};
    const QString h = hex32.toUpper();
    // "0123456789abcdef0123456789abcdef" becomes "01234567-89AB-CDEF-0123-456789ABCDEF".
    return h.mid(0, 8) + QLatin1Char('-') + h.mid(8, 4) + QLatin1Char('-') + h.mid(12, 4) + QLatin1Char('-') + h.mid(16, 4)
        + QLatin1Char('-') + h.mid(20, 12);
}

QString UtilRepository::systemMachineId()
{
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile f(QString::fromLatin1(path));
        if (f.open(QIODevice::ReadOnly)) {
            // A file whose content is not exactly 32 hex digits counts as missing, and the next
            // path is tried.
            const QString guid = formatAsGuid(QString::fromLatin1(f.readAll()).trimmed());
            if (!guid.isEmpty())
                return guid;
        }
    }
    return {};
}

QCoro::Task<bool> UtilRepository::getDeviceId()
{
    const QString saved = m_storage->getCoreData(keys::windowsDeviceId);
    if (!saved.isEmpty()) {
        // The saved text already has its prefix and is used as it stands. It wins over the machine
        // identifier, so the device keeps its identity even if that identifier changes later.
        m_session->deviceId = saved;
        co_return true;
    }
    QString id = m_systemId ? m_systemId() : QString();
    if (id.isEmpty()) {
        // No machine identifier on this system: a random one, kept like a real one from now on.
        id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    }
    // The identifier function may return a GUID in braces; they are dropped so that the saved form
    // is the same either way.
    id.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    m_session->deviceId = QStringLiteral("WINDOWS-") + id;
    m_storage->saveCoreData(keys::windowsDeviceId, m_session->deviceId);
    co_return true;
}

QString UtilRepository::getTimeFormat() const
{
    return m_storage->getCoreData(keys::timeFormat) == QLatin1String("24-hour") ? QStringLiteral("HH:mm AP") : defaultTimeFormat();
}

QString UtilRepository::formatTime(const QDateTime& time, const QString& pattern) { return QLocale::c().toString(time, pattern); }

std::optional<QString> UtilRepository::getProgramTime(const QString& timestamp) const
{
    bool ok = false;
    const qint64 seconds = timestamp.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // The text holds seconds and Qt wants milliseconds. "0" is midnight UTC, which reads "02:00
    // AM" in a zone two hours ahead under the default pattern.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(seconds * 1000).toLocalTime();
    if (!at.isValid())
        return std::nullopt;
    return formatTime(at, getTimeFormat());
}

QString UtilRepository::programTitle(const ProgramModel& program) { return decodeBase64(program.title).value_or(program.title); }

QString UtilRepository::programStart(const ProgramModel& program) const
{
    return getProgramTime(program.startTimestamp).value_or(QString());
}

QString UtilRepository::programTimes(const ProgramModel& program, QLatin1String separator) const
{
    // The separator is written even when a time is unreadable, so with both unreadable the result
    // is the separator alone.
    return programStart(program) + separator + getProgramTime(program.stopTimestamp).value_or(QString());
}

std::optional<QString> UtilRepository::decodeBase64(const QString& text)
{
    // Qt's decoder tolerates missing padding, so the length is tested first: "TmV3cw==" gives
    // "News", while "TmV3cw" with its 6 characters is refused. An empty text passes and decodes to
    // an empty text, not nullopt.
    if (text.size() % 4 != 0)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // "-" and "_" belong to the URL-safe alphabet; only the standard one is accepted.
    if (!decoded || text.contains(QLatin1Char('-')) || text.contains(QLatin1Char('_')))
        return std::nullopt;
    // Stateless makes a character cut off at the end an error instead of a remainder kept for the
    // next call.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The decoder converts only when its result is assigned to a QString. With auto here,
    // hasError() would be asked before anything was decoded.
    const QString out = utf8(*decoded);
    if (utf8.hasError())
        return std::nullopt;
    return out;
}

void UtilRepository::showToast(const QString& message, int width, std::optional<int> bottomPadding)
{
    // The signal carries a plain number, so the extra flag separates a padding of 0 from none
    // given.
    emit toastRequested(message, width, bottomPadding.value_or(0), bottomPadding.has_value());
}

double UtilRepository::getSubtitleSize() const
{
    const QString stored = m_storage->getCoreData(keys::subtitleSize);
    bool ok = false;
    const double size = stored.toDouble(&ok);
    // Both limits are themselves allowed. A stored NaN fails the comparisons and also ends at the
    // default.
    return ok && size >= kMinSubtitleSize && size <= kMaxSubtitleSize ? size : kDefaultSubtitleSize;
}

QString UtilRepository::getTimeStrFromSeconds(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds % 3600) / 60;
    const qint64 rest = seconds % 60;
    auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    const QString tail = two(minutes) + QStringLiteral(" : ") + two(rest);
    // 3725 seconds gives "01 : 02 : 05" and 125 seconds gives "02 : 05".
    return hours >= 1 ? two(hours) + QStringLiteral(" : ") + tail : tail;
}

} // namespace qiro
