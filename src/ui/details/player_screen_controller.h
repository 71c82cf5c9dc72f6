// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/models/catalogue.h"
#include "core/models/record_list_model.h"
#include "player/mpv_engine.h"
#include "ui/controls/screen_controller.h"
#include "ui/shared/player_bar_controller.h"

#include <memory>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace qiro {

class PlayerRepository;
class EpisodsBloc;
class ContentBloc;

// The movie and episode player: one engine for the screen, the resume question, the position
// saved when the user leaves an item, stepping within the category or the selected season, and
// the strip of the season's episodes. It also replays a past programme of a channel's archive
// (kind "archive"): only its title and its addresses, with nothing to resume, skip or mark.
class PlayerScreenController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY itemChanged)
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY itemChanged)
    Q_PROPERTY(qiro::MpvEngine* engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(bool isEpisode READ isEpisode NOTIFY itemChanged)
    Q_PROPERTY(bool isArchive READ isArchive NOTIFY itemChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY itemChanged)
    Q_PROPERTY(QStringList archiveUrls READ archiveUrls WRITE setArchiveUrls NOTIFY itemChanged)
    Q_PROPERTY(bool episodesShown READ episodesShown NOTIFY episodesShownChanged)
    Q_PROPERTY(QAbstractListModel* strip READ strip CONSTANT)
    Q_PROPERTY(int stripPosition READ stripPosition NOTIFY stripChanged)
public:
    // The resume question comes once the position passes this.
    static constexpr std::chrono::seconds kResumeAfter {1};
    // The position is saved only strictly between these fractions of the length.
    static constexpr double kSaveFrom = 0.05;
    static constexpr double kSaveUntil = 0.99;

    explicit PlayerScreenController(QObject* parent = nullptr);
    PlayerScreenController(AppStores* stores, QObject* parent);

    QString kind() const { return m_kind; }
    void setKind(const QString& kind) { m_kind = kind; }
    QString itemId() const { return m_itemId; }
    void setItemId(const QString& id) { m_itemId = id; }
    MpvEngine* engine() const { return m_engine; }
    void setEngine(MpvEngine* engine);
    bool isEpisode() const { return m_kind == QLatin1String("episod"); }
    bool isArchive() const { return m_kind == QLatin1String("archive"); }
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QStringList archiveUrls() const { return m_archiveUrls; }
    void setArchiveUrls(const QStringList& urls) { m_archiveUrls = urls; }
    bool episodesShown() const { return m_episodesShown; }
    EpisodListModel* strip() { return &m_strip; }
    int stripPosition() const;
    double progress() const { return m_progress; }
    std::shared_ptr<ContentModel> movie() const { return m_movie; }
    std::shared_ptr<EpisodModel> episode() const { return m_episode; }

    // Finds the item in the stores and opens it; QML calls it once the screen is complete and its
    // control bar made, tests once they have set kind, id, engine (and bar).
    Q_INVOKABLE void start(qiro::PlayerBarController* bar);
    Q_INVOKABLE void back();
    Q_INVOKABLE void skip(bool next, int episodePosition = -1);
    Q_INVOKABLE void showEpisodes();
    // The strip's choice: -1 closes it, a position plays that episode.
    Q_INVOKABLE void chooseEpisode(int position);
    Q_INVOKABLE void resume(qint64 seconds);

    // "mm:ss", with "hh:" in front from one hour on.
    static QString resumeText(qint64 seconds);
    void savePosition();

signals:
    void itemChanged();
    void engineChanged();
    void episodesShownChanged();
    void stripChanged();
    void closeRequested();
    // Ask whether to go on from `text` (the target, `seconds` into the item).
    void resumeQuestion(const QString& text, qint64 seconds);

private:
    void attach(AppStores& stores) override;
    void openCurrent(bool chooseSubtitles);
    QCoro::Task<> openArchive();
    void checkResume();
    EpisodList seasonEpisods() const;
    // The movies a movie steps through: those of its category, in store order.
    ContentList categoryMovies() const;
    // Whether a skip would move: no wrapping at either end of the season or the category.
    bool canSkip(bool next) const;
    // Tells the bar where a skip can go.
    void publishSkips();
    QString currentUrl() const;

    QString m_kind;
    QString m_itemId;
    QString m_title;
    QStringList m_archiveUrls;
    QPointer<MpvEngine> m_engine;
    QPointer<PlayerBarController> m_bar;
    std::shared_ptr<ContentModel> m_movie;
    std::shared_ptr<EpisodModel> m_episode;
    double m_progress = 0;
    bool m_resumeArmed = false;
    bool m_resumeAsked = false;
    bool m_episodesShown = false;
    EpisodListModel m_strip;
    QPointer<AppStores> m_stores;
    ContentBloc* m_content = nullptr;
    EpisodsBloc* m_episodsBloc = nullptr;
    std::shared_ptr<PlayerRepository> m_player;
};

} // namespace qiro
