#pragma once

#include <QObject>

#include <memory>

namespace qiro {

class ContentBloc;
class EpisodsBloc;
class LocalizationBloc;
class PlayListBloc;
class ThemeBloc;
class UserBloc;

// The root's stores: one instance of each, created when a screen first reads it, living for the
// whole process. Their repositories come from the service registry.
class AppStores : public QObject {
    Q_OBJECT
public:
    explicit AppStores(QObject* parent = nullptr);
    ~AppStores() override;

    LocalizationBloc* localization();
    ThemeBloc* theme();
    PlayListBloc* playlist();
    EpisodsBloc* episods();
    UserBloc* user();
    ContentBloc* content();

    // The stores of the running program (set by the root; tests make their own).
    static AppStores* current();
    static void setCurrent(AppStores* stores);

signals:
    // The selection made at start-up is done: the home screen replaces every screen.
    void homeRequested();

private:
    LocalizationBloc* m_localization = nullptr;
    ThemeBloc* m_theme = nullptr;
    PlayListBloc* m_playlist = nullptr;
    EpisodsBloc* m_episods = nullptr;
    UserBloc* m_user = nullptr;
    ContentBloc* m_content = nullptr;
};

} // namespace qiro
