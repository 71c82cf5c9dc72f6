// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "data_encode_repository.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringDecoder>

namespace qiro {

// Hides Base64 JSON text by cutting it in two and putting random filler at the cut. Two marker
// characters give the cut position and the filler length as indexes into the alphabet, so both
// ends must use the same alphabet in the same order. A request goes through envelope and
// customEncode; an answer goes through answerData, whose result is meant for customDecode. The
// static layout functions play the other end of each exchange.
DataEncodeRepository::DataEncodeRepository(QString alphabet, std::function<int(int)> random)
    : m_alphabet(std::move(alphabet)), m_random(std::move(random))
{ }

int DataEncodeRepository::draw(int bound) const
{
    if (m_random)
        return m_random(bound);
    return static_cast<int>(QRandomGenerator::system()->bounded(static_cast<quint32>(bound)));
}

// The alphabet must hold at least 62 characters, since indexes 0 to 61 can be drawn. A count of 0
// gives an empty string.
QString DataEncodeRepository::randomString(int count) const
{
    QString out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out += m_alphabet.at(draw(62));
    return out;
}

QByteArray DataEncodeRepository::envelope(const json::Json& request) const
{
    const QString scrambled = customEncode(json::dump(request));
    return QByteArray::fromStdString(json::Json {{"data", scrambled.toStdString()}}.dump());
}

// Only presence is checked here: a "data" of another type is still returned, and customDecode
// turns it down.
std::optional<json::Json> DataEncodeRepository::answerData(const QByteArray& body)
{
    auto answer = json::parse(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
    if (!answer || !answer->is_object() || !answer->contains("data") || answer->at("data").is_null())
        return std::nullopt;
    return answer->at("data");
}

QString DataEncodeRepository::customEncode(const QString& jsonText) const
{
    const QString b = QString::fromLatin1(jsonText.toUtf8().toBase64());
    // The cut lies in 2 to 43 and the filler length in 0 to 61. An injected generator sees the
    // bounds 42, 62, then 62 once per filler character, so a scripted one depends on this order.
    const int cut = 2 + draw(42);
    const int noise = draw(62);
    return QString(m_alphabet.at(cut)) + m_alphabet.at(noise) + b.left(cut) + randomString(noise) + b.mid(cut);
}

DataEncodeRepository::Decoded DataEncodeRepository::customDecode(const json::Json& data) const
{
    Decoded out;
    // Returns a copy of the result with no value set, as the value is assigned only after the last
    // check.
    auto fail = [&out](QString why) {
        out.error = true;
        out.why = std::move(why);
        return out;
    };
    if (!data.is_string())
        return fail(QStringLiteral("the payload is not a text"));
    const QString value = json::toQString(data);
    const qsizetype n = value.size();
    if (n < 2)
        return fail(QStringLiteral("the payload is shorter than its two markers"));
    const qsizetype cut = m_alphabet.indexOf(value.at(n - 2));
    const qsizetype noise = m_alphabet.indexOf(value.at(n - 1));
    if (cut < 0 || noise < 0)
        return fail(QStringLiteral("a marker is not in the alphabet"));
    const QString body = value.left(n - 2);
    if (cut + noise > body.size())
        return fail(QStringLiteral("the markers point past the end of the payload"));
    // With cut 4, noise 3 and a body of 15 characters, the head is 0 to 3, 4 to 6 are dropped and
    // the tail is 7 to 14, which joins to 12 characters.
    const QString head = body.left(cut);
    const QString tail = body.mid(cut + noise);
    if (head.isEmpty() || tail.isEmpty())
        return out; // nothing, without an error

    // Qt's decoder accepts missing padding, so the length is checked separately.
    const QString joined = head + tail;
    if (joined.size() % 4 != 0)
        return fail(QStringLiteral("the payload is not Base64"));
    const auto bytes = QByteArray::fromBase64Encoding(joined.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes || joined.contains(QLatin1Char('-')) || joined.contains(QLatin1Char('_')))
        return fail(QStringLiteral("the payload is not Base64"));
    // This conversion only checks the encoding; the JSON is parsed from the raw bytes. Stateless
    // makes a sequence cut off at the end count as an error.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(*bytes);
    if (utf8.hasError())
        return fail(QStringLiteral("the payload is not UTF-8"));
    const QByteArray& raw = bytes.decoded;
    auto parsed = json::parse(std::string_view(raw.constData(), static_cast<std::size_t>(raw.size())));
    if (!parsed)
        return fail(QStringLiteral("the payload is not JSON"));
    out.value = std::move(*parsed);
    return out;
}

QString DataEncodeRepository::answerLayout(const QString& base64, int cut, const QString& noise, const QString& alphabet)
{
    // Both cut and the noise length must be valid indexes into the alphabet.
    return base64.left(cut) + noise + base64.mid(cut) + QString(alphabet.at(cut)) + alphabet.at(static_cast<qsizetype>(noise.size()));
}

std::optional<QString> DataEncodeRepository::readRequestLayout(const QString& scrambled, const QString& alphabet)
{
    if (scrambled.size() < 2)
        return std::nullopt;
    const qsizetype cut = alphabet.indexOf(scrambled.at(0));
    const qsizetype noise = alphabet.indexOf(scrambled.at(1));
    if (cut < 0 || noise < 0 || 2 + cut + noise > scrambled.size())
        return std::nullopt;
    // With cut 5 and noise 3, this takes characters 2 to 6 and resumes at 10.
    const QString b = scrambled.mid(2, cut) + scrambled.mid(2 + cut + noise);
    const auto bytes = QByteArray::fromBase64Encoding(b.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        return std::nullopt;
    // Malformed UTF-8 becomes replacement characters here instead of a failure, unlike in
    // customDecode.
    return QString::fromUtf8(*bytes);
}

} // namespace qiro
