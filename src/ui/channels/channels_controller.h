// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/models/catalogue.h"
#include "core/models/category_rows_model.h"
#include "core/models/record_list_model.h"
#include "player/mpv_engine.h"
#include "ui/controls/program_list_model.h"
#include "ui/controls/screen_controller.h"
#include "ui/shared/player_bar_controller.h"

#include <memory>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace qiro {

class UtilRepository;
class ContentRepository;
class PlayerRepository;
class StorageRepository;
class ContentBloc;

// The live TV screen: the categories and channels of the content store (hidden categories left
// out, the search applied inside the selected category), the selected channel with its guide and
// favourite mark, the small and the full player on the screen's one engine, channel skipping and
// closing.
class ChannelsController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qiro::MpvEngine* engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QAbstractListModel* categories READ categories CONSTANT)
    Q_PROPERTY(QAbstractListModel* channels READ channels CONSTANT)
    Q_PROPERTY(int categoryPosition READ categoryPosition NOTIFY changed)
    Q_PROPERTY(int channelPosition READ channelPosition NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText NOTIFY changed)
    Q_PROPERTY(bool fullPlayer READ fullPlayer NOTIFY fullPlayerChanged)
    Q_PROPERTY(bool hasChannel READ hasChannel NOTIFY selectionChanged)
    Q_PROPERTY(QString channelTitle READ channelTitle NOTIFY selectionChanged)
    Q_PROPERTY(bool channelLiked READ channelLiked NOTIFY selectionChanged)
    Q_PROPERTY(ProgramListModel* programmes READ programmes CONSTANT)
public:
    explicit ChannelsController(QObject* parent = nullptr);
    ChannelsController(AppStores* stores, QObject* parent);

    static constexpr int kMaxProgrammes = 4;

    MpvEngine* engine() const { return m_engine; }
    void setEngine(MpvEngine* engine);
    bool loading() const { return m_loading; }
    CategoryRowsModel* categories() { return &m_categories; }
    ChannelListModel* channels() { return &m_channels; }
    int categoryPosition() const { return m_categoryPosition; }
    int channelPosition() const { return m_channelPosition; }
    QString searchText() const;
    bool fullPlayer() const { return m_fullPlayer; }
    bool hasChannel() const { return m_channel->id != QLatin1String("none"); }
    QString channelTitle() const { return m_channel->title; }
    bool channelLiked() const { return m_channel->liked; }
    ProgramListModel* programmes() { return &m_programmes; }
    std::shared_ptr<ChannelModel> selectedChannel() const { return m_channel; }
    std::shared_ptr<CategoryModel> selectedCategory() const { return m_category; }

    Q_INVOKABLE void selectCategory(int position);
    Q_INVOKABLE void selectChannel(int position);
    Q_INVOKABLE void skip(bool next);
    Q_INVOKABLE void toggleFavourite();
    Q_INVOKABLE void enterFullPlayer();
    Q_INVOKABLE void leaveFullPlayer();
    Q_INVOKABLE void search(const QString& text);
    // Closing asked for (Escape, the back arrow); false while the full player is shown.
    Q_INVOKABLE bool close();
    // A channel player was built (small or full): it shows the selected channel, and its bar
    // follows the selection from now on.
    Q_INVOKABLE void playerBuilt(qiro::PlayerBarController* bar);

signals:
    void engineChanged();
    void changed();
    void selectionChanged();
    void fullPlayerChanged();
    // The channel list goes back to its top (a new category).
    void channelsRewound();

private:
    void attach(AppStores& stores) override;
    void rebuild();
    // Plays the channel at `position` of the shown list; false when there is none.
    bool choose(int position);
    // Whether a skip would move: no wrapping at either end.
    bool canSkip(bool next) const;
    void buildPlayer();
    QCoro::Task<> loadGuide();

    // What the shown lists were last made from: the store's lists (by identity; marks change the
    // records in place and come with states of their own), the search, the category and the order.
    struct ListInputs {
        const void* channels = nullptr;
        qsizetype channelCount = 0;
        const void* categories = nullptr;
        QString search;
        int category = -2;
        QString sort;
        bool operator==(const ListInputs&) const = default;
    };

    QPointer<MpvEngine> m_engine;
    QList<QPointer<PlayerBarController>> m_bars;
    ListInputs m_builtFrom;
    QSet<QString> m_hidden;
    CategoryRowsModel m_categories;
    ChannelListModel m_channels;
    std::shared_ptr<CategoryModel> m_category;
    std::shared_ptr<ChannelModel> m_channel;
    ProgramListModel m_programmes;
    bool m_loading = false;
    bool m_guideLoaded = false;
    bool m_firstBuild = true;
    bool m_backAllowed = true;
    bool m_fullPlayer = false;
    int m_categoryPosition = -1;
    int m_channelPosition = -1;
    ContentBloc* m_content = nullptr;
    std::shared_ptr<StorageRepository> m_storage;
    std::shared_ptr<PlayerRepository> m_player;
    std::shared_ptr<ContentRepository> m_catalogue;
    std::shared_ptr<UtilRepository> m_util;
};

} // namespace qiro
