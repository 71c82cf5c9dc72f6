#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qiro {

class StorageRepository;

// Shared utilities of the screens and stores: text lookup, device identity, toasts and the
// small formatting helpers. The UI shows what it asks for through its signals.
class UtilRepository : public QObject {
    Q_OBJECT
public:
    // `systemId` returns the machine's stable identifier (see systemMachineId()).
    explicit UtilRepository(std::shared_ptr<StorageRepository> storage,
                            std::function<QString()> systemId = &UtilRepository::systemMachineId,
                            QObject* parent = nullptr);

    // The word of `key` in the selected language, else `fallback`.
    static QString getText(const QString& key, const QString& fallback);

    // Sets `macAddress` and `deviceId` (made once from the machine identifier and then kept).
    QCoro::Task<bool> getDeviceId();

    // The systemd machine id written as an upper-case GUID (8-4-4-4-12); "" when there is none.
    static QString systemMachineId();
    static QString formatAsGuid(const QString& hex32);

    // A short message for the user; the window's toast host shows it.
    void showToast(const QString& message, int width = 300, std::optional<int> bottomPadding = std::nullopt);

signals:
    void toastRequested(const QString& message, int width, int bottomPadding, bool hasBottomPadding);

private:
    std::shared_ptr<StorageRepository> m_storage;
    std::function<QString()> m_systemId;
};

} // namespace qiro
