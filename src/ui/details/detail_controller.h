// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/models/catalogue.h"
#include "core/models/record_list_model.h"
#include "ui/controls/screen_controller.h"

#include <memory>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace qiro {

class UtilRepository;
class ContentRepository;
class EpisodsBloc;
class ContentBloc;

// The detail screen of a movie or a series: the details the server gives, the rating, the
// favourite mark, the trailer, and for a series the seasons and the episodes of the selected one
// (from the episodes store). Opened with the kind and the item's id; the item is the content
// store's own record.
class DetailController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY itemChanged)
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY itemChanged)
    Q_PROPERTY(bool isSeries READ isSeries NOTIFY itemChanged)
    Q_PROPERTY(QString title READ title NOTIFY itemChanged)
    Q_PROPERTY(QString poster READ poster NOTIFY itemChanged)
    Q_PROPERTY(double rating READ rating NOTIFY itemChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY detailsChanged)
    Q_PROPERTY(bool liked READ liked NOTIFY likedChanged)
    Q_PROPERTY(QString trailer READ trailer NOTIFY detailsChanged)
    Q_PROPERTY(QString description READ description NOTIFY detailsChanged)
    Q_PROPERTY(QString cover READ cover NOTIFY detailsChanged)
    Q_PROPERTY(QString releaseDate READ releaseDate NOTIFY detailsChanged)
    Q_PROPERTY(QString cast READ cast NOTIFY detailsChanged)
    Q_PROPERTY(QString duration READ duration NOTIFY detailsChanged)
    Q_PROPERTY(QString director READ director NOTIFY detailsChanged)
    Q_PROPERTY(QAbstractListModel* seasons READ seasons CONSTANT)
    Q_PROPERTY(QAbstractListModel* episods READ episods CONSTANT)
    Q_PROPERTY(int selectedSeason READ selectedSeason NOTIFY episodsChanged)
    Q_PROPERTY(int selectedEpisod READ selectedEpisod NOTIFY episodsChanged)
    Q_PROPERTY(QString seasonTitle READ seasonTitle NOTIFY episodsChanged)
    Q_PROPERTY(QString seasonReleaseDate READ seasonReleaseDate NOTIFY episodsChanged)
public:
    explicit DetailController(QObject* parent = nullptr) : ScreenController(parent) { }
    DetailController(AppStores* stores, QObject* parent) : ScreenController(parent) { wire(*stores); }

    QString kind() const { return m_kind; }
    void setKind(const QString& kind);
    QString itemId() const { return m_itemId; }
    void setItemId(const QString& id);
    bool isSeries() const { return m_kind == QLatin1String("series"); }
    QString title() const { return m_item ? m_item->title : QString(); }
    QString poster() const { return m_item ? m_item->icon : QString(); }
    double rating() const;
    bool isLoading() const { return m_loading; }
    bool liked() const { return m_liked; }
    QString trailer() const { return m_trailer; }
    QString description() const { return m_details.description.value_or(QString()); }
    QString cover() const { return m_details.cover.value_or(QString()); }
    QString releaseDate() const { return m_details.releaseDate.value_or(QString()); }
    QString cast() const { return m_details.cast.value_or(QString()); }
    QString duration() const { return m_details.duration.value_or(QString()); }
    QString director() const { return m_details.director.value_or(QString()); }
    // For a series: its seasons, and the episodes of the selected season.
    SeasonListModel* seasons() { return &m_seasons; }
    EpisodListModel* episods() { return &m_episods; }
    // "Season 2" for the second season listed, in the selected language.
    Q_INVOKABLE QString seasonLabel(int row) const;
    // "S01E03" for the third episode of the first season listed: positions, not the service's numbers.
    Q_INVOKABLE QString episodLabel(int row) const;
    // An episode's progress bar splits its width in the ratio floor(p × 10) : floor((1 − p) × 10);
    // an episode not begun shows no bar (0 : 0).
    Q_INVOKABLE int playedTenths(double progress) const;
    Q_INVOKABLE int leftTenths(double progress) const;
    int selectedSeason() const;
    int selectedEpisod() const;
    QString seasonTitle() const;
    QString seasonReleaseDate() const;
    std::shared_ptr<ContentModel> item() const { return m_item; }

    // Looks the item up in the content store and loads its details (once); QML calls it when the
    // screen is complete, tests when they have set kind and id.
    Q_INVOKABLE void open();
    Q_INVOKABLE void like();
    Q_INVOKABLE void selectSeason(int index);
    // Plays the movie, or the episode at `row` of the selected season (-1: Enter's choice).
    Q_INVOKABLE void play(int row = -1);
    // The trailer's page on the video site of the deployment.
    Q_INVOKABLE QString trailerUrl() const;
    Q_INVOKABLE void goBack();

    void componentComplete() override { open(); }

signals:
    void itemChanged();
    void detailsChanged();
    void likedChanged();
    void episodsChanged();
    // The player screen is to open: "movie" with the movie's id, or "episod" with the episode's id.
    void playRequested(const QString& kind, const QString& id);
    void episodsRewound();

private:
    void attach(AppStores& stores) override;
    void followEpisods();
    QCoro::Task<> loadDetails();
    EpisodList seasonEpisods() const;

    QString m_kind;
    QString m_itemId;
    std::shared_ptr<ContentModel> m_item;
    bool m_opened = false;
    bool m_loading = true;
    bool m_liked = false;
    QString m_trailer;
    struct Details {
        std::optional<QString> description, cover, releaseDate, cast, duration, director;
    } m_details;
    SeasonListModel m_seasons;
    EpisodListModel m_episods;
    bool m_closed = false;
    ContentBloc* m_content = nullptr;
    EpisodsBloc* m_episodsBloc = nullptr;
    std::shared_ptr<ContentRepository> m_catalogue;
    std::shared_ptr<UtilRepository> m_util;
};

} // namespace qiro
