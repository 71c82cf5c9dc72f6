#pragma once

#include <QObject>

#include <memory>

namespace qiro {

class LocalizationBloc;
class ThemeBloc;

// The root's stores: one instance of each, created when a screen first reads it, living for the
// whole process. Their repositories come from the service registry.
class AppStores : public QObject {
    Q_OBJECT
public:
    explicit AppStores(QObject* parent = nullptr);
    ~AppStores() override;

    LocalizationBloc* localization();
    ThemeBloc* theme();

    // The stores of the running program (set by the root; tests make their own).
    static AppStores* current();
    static void setCurrent(AppStores* stores);

private:
    LocalizationBloc* m_localization = nullptr;
    ThemeBloc* m_theme = nullptr;
};

} // namespace qiro
