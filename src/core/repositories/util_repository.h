// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace qiro {

class DataEncodeRepository;
class HttpClient;
class LanguageStrings;
class StorageRepository;
struct ProgramModel;
struct Session;

// The look of the video views' own controls that the player borrows (seek bar, play and full-screen
// buttons). Colours are "#AARRGGBB" texts, as QML reads them.
struct PlayerTheme {
    double seekBarHeight = 3.2;
    double seekBarHoverHeight = 5.6;
    double seekAreaHeight = 36;
    QString seekTrackColor = QStringLiteral("#3DFFFFFF"); // white at 24%
    QString playedColor = QStringLiteral("#FFFFFFFF");
    QString bufferedColor = QStringLiteral("#3DFFFFFF");
    QString thumbColor = QStringLiteral("#FFFFFFFF");
    double thumbSize = 12;
    QString iconColor = QStringLiteral("#FFFFFFFF");
    // Values of the view's own control set, which the player's control bar replaces.
    std::chrono::seconds hideDelay {3};
    int spinnerSize = 80;
};

// Shared utilities of the screens and stores: text lookup, device identity, toasts and the
// small formatting helpers. The UI shows what it asks for through its signals.
class UtilRepository : public QObject {
    Q_OBJECT
public:
    // `systemId` returns the machine's stable identifier (see systemMachineId()).
    UtilRepository(std::shared_ptr<StorageRepository> storage, std::shared_ptr<DataEncodeRepository> encode,
                   std::shared_ptr<Session> session, std::function<QString()> systemId = &UtilRepository::systemMachineId,
                   QObject* parent = nullptr);
    ~UtilRepository() override;

    // The word of `key` in the selected language, else `fallback`.
    QString getText(const QString& key, const QString& fallback) const;
    // The word of a key of text_keys.h, or its English word.
    QString getText(QLatin1String key) const;
    // The word table and the language in use.
    LanguageStrings* language() const { return m_language; }

    // Sets `deviceId` (made once from the machine identifier and then kept). The MAC address of
    // the core store is in the session already: the splash screen read it just before.
    QCoro::Task<bool> getDeviceId();

    // The systemd machine id written as an upper-case GUID (8-4-4-4-12); "" when there is none.
    static QString systemMachineId();
    static QString formatAsGuid(const QString& hex32);

    // The pattern for times of day: "HH:mm AP" when the core store says "24-hour", else "hh:mm AP"
    // (the marker stays in the 24-hour form: 22:13 PM). English names, no locale.
    QString getTimeFormat() const;
    static QString defaultTimeFormat() { return QStringLiteral("hh:mm AP"); }
    static QString formatTime(const QDateTime& time, const QString& pattern);
    // The local time of day of a Unix-seconds text; nullopt when the text is not an integer.
    std::optional<QString> getProgramTime(const QString& timestamp) const;
    // The UTF-8 text that a base64 text encodes; nullopt on bad base64 (padding required) or bad UTF-8.
    static std::optional<QString> decodeBase64(const QString& text);

    // How a programme reads on every screen that lists the guide: its title decoded (a title that
    // is not Base64 as the server sent it), its start, and its start and stop joined by `separator`
    // (a time that is not a Unix-seconds text reads empty).
    static QString programTitle(const ProgramModel& program);
    QString programStart(const ProgramModel& program) const;
    QString programTimes(const ProgramModel& program, QLatin1String separator) const;

    // Sends a new parental PIN to the playlist service; false on any failure.
    QCoro::Task<bool> changePinCode(QString pin);
    // The parental PIN: the stored one, else the deployment's default.
    QString getLockCode() const;

    // The subtitle text size: the stored "subtitle-size", else 20 (also for a stored text that is
    // not a number, or a size outside 8 to 72, which the settings screen never stores: such a value
    // came from elsewhere and would make subtitles unreadable or fill the picture).
    double getSubtitleSize() const;
    static constexpr double kDefaultSubtitleSize = 20;
    static constexpr double kMinSubtitleSize = 8;
    static constexpr double kMaxSubtitleSize = 72;
    static PlayerTheme setPlayerTheme() { return {}; }
    // "mm : ss", with "hh : " in front from one hour on.
    static QString getTimeStrFromSeconds(qint64 seconds);

    // A short message for the user; the window's toast host shows it.
    void showToast(const QString& message, int width = 300, std::optional<int> bottomPadding = std::nullopt);

signals:
    void toastRequested(const QString& message, int width, int bottomPadding, bool hasBottomPadding);

private:
    std::shared_ptr<StorageRepository> m_storage;
    std::shared_ptr<DataEncodeRepository> m_encode;
    std::shared_ptr<Session> m_session;
    LanguageStrings* m_language;
    std::function<QString()> m_systemId;
    std::unique_ptr<HttpClient> m_http;
};

} // namespace qiro
