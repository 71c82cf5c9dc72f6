// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/registry/deployment_settings.h"
#include "core/repositories/data_encode_repository.h"

#include <QRandomGenerator>
#include <QTest>

using namespace qiro;

namespace {

// A character's position in this string is the number it stands for as a marker, which is why the
// tests read markers back with indexOf.
const QString kAlphabet = DeploymentSettings::defaultAlphabet();

// customDecode takes a JSON value, so a scrambled text has to be wrapped as a JSON string first.
json::Json data(const QString& text) { return json::Json(text.toStdString()); }

QString b64(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

} // namespace

// Checks both directions of the scrambling against the opposite operation: readRequestLayout
// undoes customEncode, and customDecode undoes answerLayout. A cut position and a noise length
// travel as two alphabet characters, at the front of a request and at the end of an answer. Each
// test builds its own encoder, so the tests share nothing but the constant alphabet.
class TestScrambling : public QObject {
    Q_OBJECT
private slots:
    void requestsCarryTheirMarkersFirst()
    {
        DataEncodeRepository enc(kAlphabet);
        const QString json = R"({"app_device_id":"WINDOWS-ABC","app_type":"windows","version":"1.0.0"})";
        const QString a = enc.customEncode(json);
        const QString b = enc.customEncode(json);
        QVERIFY(a != b);
        for (const QString& s : {a, b}) {
            const qsizetype cut = kAlphabet.indexOf(s.at(0));
            const qsizetype noise = kAlphabet.indexOf(s.at(1));
            QVERIFY(cut >= 2 && cut <= 43);
            QVERIFY(noise >= 0 && noise <= 61);
            // The noise is the sole variable part of the length: this JSON has 70 bytes, so 96
            // base64 characters, and 10 of noise would make 2 + 96 + 10 = 108.
            QCOMPARE(s.size(), 2 + b64(json.toUtf8()).size() + noise);
            QCOMPARE(*DataEncodeRepository::readRequestLayout(s, kAlphabet), json);
        }
        // The extremes of the draws: cut 43 with no noise, cut 2 with 61 noise characters.
        DataEncodeRepository high(kAlphabet, [](int bound) { return bound == 42 ? 41 : 0; });
        // The draw bounded by 42 picks the cut: 41 on top of the minimum of 2 gives 43. The other
        // draws return 0, hence no noise.
        const QString h = high.customEncode(json);
        QCOMPARE(kAlphabet.indexOf(h.at(0)), 43);
        QCOMPARE(h.mid(2), b64(json.toUtf8()));
        // Bound 42 now gives 42 - 1 - 41 = 0, so cut 2, and other bounds give their last value, 61
        // for a bound of 62.
        DataEncodeRepository low(kAlphabet, [](int bound) { return bound - 1 - (bound == 42 ? 41 : 0); });
        QCOMPARE(*DataEncodeRepository::readRequestLayout(low.customEncode(json), kAlphabet), json);
    }

    void answersDecodeFromAnyCutAndNoise()
    {
        DataEncodeRepository enc(kAlphabet);
        const QString json = R"({"mac_address":"00:1A:79:00:00:01","urls":[{"id":"1","url":"http://x"}],"n":7.0,"t":"\u00e9t\u00e9"})";
        const QString base = b64(json.toUtf8());
        auto* rng = QRandomGenerator::global();
        for (int i = 0; i < 300; ++i) {
            // The cut stays from 1 to 61, and below the text's length, because it must fall inside
            // the text and have a character in the alphabet.
            const int cut = 1 + rng->bounded(std::min<int>(61, base.size() - 1));
            const int noise = rng->bounded(62);
            const QString scrambled = DataEncodeRepository::answerLayout(base, cut, enc.randomString(noise), kAlphabet);
            const auto d = enc.customDecode(data(scrambled));
            QVERIFY2(!d.error && d.value, qPrintable(QString("cut %1 noise %2: %3").arg(cut).arg(noise).arg(d.why)));
            QCOMPARE(json::dump(*d.value), QString::fromStdString(json::parse(json)->dump()));
            // A number written as 7.0 must not come back as 7.
            QCOMPARE(d.value->at("n").dump(), std::string("7.0"));
        }
    }

    void answersThatDecodeToNothingOrFail_data()
    {
        QTest::addColumn<QString>("scrambled");
        QTest::addColumn<bool>("error");
        const QString ok = b64(R"({"a":1})");
        const QString badUtf8 = b64("\"\xff\xfe\"");
        const QString badJson = b64("{\"a\":");
        QTest::newRow("cut 0") << DataEncodeRepository::answerLayout(ok, 0, "", kAlphabet) << false;
        // The text has 12 + 2 = 14 characters; cut 5 and noise 14 - 5 = 9 use them up exactly,
        // which yields no value but is no error.
        QTest::newRow("cut and noise reach the end") << ok + "ab" + QString(kAlphabet.at(5)) + kAlphabet.at(ok.size() + 2 - 5) << false;
        // Here 10 + 61 = 71 runs past the 12 characters of text, and that is an error.
        QTest::newRow("cut and noise past the end") << ok + QString(kAlphabet.at(10)) + kAlphabet.at(61) << true;
        QTest::newRow("cut marker not in the alphabet") << ok + "-a" << true;
        QTest::newRow("noise marker not in the alphabet") << ok + "c+" << true;
        QTest::newRow("shorter than two") << "a" << true;
        QTest::newRow("bad base64") << DataEncodeRepository::answerLayout("ab$d" + ok, 4, "", kAlphabet) << true;
        QTest::newRow("bad utf-8") << DataEncodeRepository::answerLayout(badUtf8, 3, "x", kAlphabet) << true;
        QTest::newRow("bad json") << DataEncodeRepository::answerLayout(badJson, 3, "xyz", kAlphabet) << true;
    }
    void answersThatDecodeToNothingOrFail()
    {
        QFETCH(QString, scrambled);
        QFETCH(bool, error);
        const auto d = DataEncodeRepository(kAlphabet).customDecode(data(scrambled));
        QCOMPARE(d.error, error);
        QVERIFY(!d.value);
    }

    void notATextFails()
    {
        DataEncodeRepository enc(kAlphabet);
        QVERIFY(enc.customDecode(json::Json(5)).error);
        QVERIFY(enc.customDecode(json::Json::object()).error);
    }

    void theAlphabetOrderIsASetting()
    {
        const QString reversed = [] {
            QString r = kAlphabet;
            std::reverse(r.begin(), r.end());
            return r;
        }();
        DataEncodeRepository ours(reversed);
        const QString json = R"({"k":"v","long":"enough to be cut anywhere up to forty-three characters"})";
        const QString s = ours.customEncode(json);
        QCOMPARE(*DataEncodeRepository::readRequestLayout(s, reversed), json);
        const QString answer = DataEncodeRepository::answerLayout(b64(json.toUtf8()), 7, "qq", reversed);
        QVERIFY(ours.customDecode(data(answer)).value);
        // With 62 characters in the alphabet, the markers for 7 and 2 read as 54 and 59 in the
        // default order: 113, past the 102 characters of text.
        QVERIFY(!DataEncodeRepository(kAlphabet).customDecode(data(answer)).value);
    }
};

QTEST_GUILESS_MAIN(TestScrambling)
#include "tst_scrambling.moc"
