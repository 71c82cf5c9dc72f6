// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/controls/screen_controller.h"
#include "ui/controls/titled_tiles_model.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qiro {

class UserBloc;

class UtilRepository;

// The seven section tiles of the home screen, titled in the selected language.
class HomeTilesModel : public TitledTilesModel {
    Q_OBJECT
public:
    enum Role { PictureRole = TitleRole + 1, SectionRole, KindRole };
    // The screen a tile opens (the home screen holds the screens' types).
    enum Section { LiveTv, Contents, Replay, Playlists, Search, Settings };

    struct Tile {
        const char* key; // a text key; its English word comes with it (text_keys.h)
        const char* image;
        Section section;
        const char* kind; // what the screen browses ("movie", "series"), empty for screens of one kind
    };
    static const std::array<Tile, 7> kTiles;

    explicit HomeTilesModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};

// The home screen: the expiry line of the selected account and the section tiles.
class HomeController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString expiryLine READ expiryLine NOTIFY expiryChanged)
    Q_PROPERTY(QAbstractListModel* tiles READ tiles CONSTANT)
public:
    explicit HomeController(QObject* parent = nullptr);
    HomeController(AppStores* stores, QObject* parent);

    QString expiryLine() const;
    // "Current Playlist Expired On: " and the expiry as a local date, or "Unlimited" without one.
    static QString expiryText(const QString& expireAt);
    HomeTilesModel* tiles() { return &m_tiles; }

signals:
    void expiryChanged();

private:
    void attach(AppStores& stores) override;

    HomeTilesModel m_tiles;
    UserBloc* m_user = nullptr;
};

} // namespace qiro
