// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "home_controller.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/user_bloc.h"
#include "core/repositories/util_repository.h"
#include "core/util/language_strings.h"
#include "core/util/text_keys.h"
#include "ui/controls/theme_images.h"

#include <QDateTime>
#include <QLocale>

namespace qiro {

const std::array<HomeTilesModel::Tile, 7> HomeTilesModel::kTiles = {{
    {text::live_tv.data(), "live.png", LiveTv, ""},
    {text::movies.data(), "movie.png", Contents, "movie"},
    {text::series.data(), "series.png", Contents, "series"},
    {text::replay.data(), "replay.png", Replay, ""},
    {text::change_playlist.data(), "change_server.png", Playlists, ""},
    {text::search.data(), "refresh.png", Search, ""},
    {text::settings.data(), "settings.png", Settings, ""},
}};

HomeTilesModel::HomeTilesModel(QObject* parent) : TitledTilesModel(parent) { }

int HomeTilesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(kTiles.size()); }

QVariant HomeTilesModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Tile& tile = kTiles[static_cast<std::size_t>(index.row())];
    switch (role) {
    case TitleRole: return title(tile.key);
    case PictureRole: return ThemeImages::image(QString::fromLatin1(tile.image));
    case SectionRole: return static_cast<int>(tile.section);
    case KindRole: return QString::fromLatin1(tile.kind);
    default: return {};
    }
}

QHash<int, QByteArray> HomeTilesModel::roleNames() const
{
    return {{TitleRole, "title"}, {PictureRole, "picture"}, {SectionRole, "section"}, {KindRole, "kind"}};
}

HomeController::HomeController(QObject* parent) : ScreenController(parent), m_tiles(this) { }

HomeController::HomeController(AppStores* stores, QObject* parent) : HomeController(parent) { wire(*stores); }

void HomeController::attach(AppStores& stores)
{
    m_user = stores.user();
    connect(m_user, &BlocBase::stateChanged, this, &HomeController::expiryChanged);
    m_tiles.setUtil(stores.services().util.get());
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

QString HomeController::expiryLine() const { return expiryText(m_user->state().expireAt); }

} // namespace qiro
