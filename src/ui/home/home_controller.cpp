#include "home_controller.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/user_bloc.h"
#include "core/util/text_keys.h"

#include <QDateTime>
#include <QLocale>

namespace qiro {

const HomeController::Tile HomeController::kTiles[7] = {
    {"live_tv", "Live TV", "live.png", ""},
    {"movies", "Movies", "movie.png", ""},
    {"series", "Series", "series.png", ""},
    {"replay", "Replay", "replay.png", ""},
    {"change_playlist", "Change Playlist", "change_server.png", "qrc:/qt/qml/Qiro/Playlist/PlaylistScreen.qml"},
    {"search", "Search", "refresh.png", ""},
    {"settings", "Settings", "settings.png", ""},
};

HomeController::HomeController(QObject* parent) : HomeController(AppStores::current(), parent) { }

HomeController::HomeController(AppStores* stores, QObject* parent) : QObject(parent), m_stores(stores)
{
    if (m_stores)
        connect(m_stores->user(), &BlocBase::stateChanged, this, &HomeController::expiryChanged);
}

QString HomeController::expiryText(const QString& expireAt)
{
    const QString lead = QStringLiteral("Current Playlist Expired On: ");
    if (expireAt.isEmpty())
        return lead + QStringLiteral("Unlimited");
    bool ok = false;
    const qint64 seconds = expireAt.toLongLong(&ok);
    if (!ok)
        return lead + expireAt; // not a number: shown as the server sent it
    return lead + QLocale::c().toString(QDateTime::fromMSecsSinceEpoch(seconds * 1000).toLocalTime(), QStringLiteral("yyyy-MM-dd"));
}

QString HomeController::expiryLine() const
{
    return expiryText(m_stores ? m_stores->user()->state().expireAt : QString());
}

QString HomeController::tileKey(int index)
{
    return index >= 0 && index < 7 ? QString::fromLatin1(kTiles[index].key) : QString();
}

QString HomeController::tileDefault(int index)
{
    return index >= 0 && index < 7 ? QString::fromLatin1(kTiles[index].fallback) : QString();
}

QString HomeController::tileImage(int index)
{
    return index >= 0 && index < 7 ? QStringLiteral("qrc:/assets/images/") + QString::fromLatin1(kTiles[index].image) : QString();
}

QString HomeController::sectionUrl(int index)
{
    if (index < 0 || index >= 7)
        return {};
    const QString screen = QString::fromLatin1(kTiles[index].screen);
    return screen.isEmpty() ? QStringLiteral("qrc:/qt/qml/Qiro/Controls/ComingSoonScreen.qml") : screen;
}

} // namespace qiro
