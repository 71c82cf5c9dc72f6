// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "detail_controller.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/blocs/episods_bloc.h"
#include "core/registry/deployment_settings.h"
#include "core/repositories/content_repository.h"
#include "core/repositories/util_repository.h"
#include "core/util/text_keys.h"

#include <QPointer>

namespace qiro {

namespace {

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

void DetailController::attach(AppStores& stores)
{
    m_content = stores.content();
    m_episodsBloc = stores.episods();
    m_catalogue = stores.services().content;
    m_util = stores.services().util;
    connect(m_episodsBloc, &BlocBase::stateChanged, this, &DetailController::followEpisods);
    connect(m_episodsBloc, &EpisodsBloc::recordMarked, this, &DetailController::followEpisods);
}

void DetailController::setKind(const QString& kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    emit itemChanged();
}

void DetailController::setItemId(const QString& id)
{
    if (m_itemId == id)
        return;
    m_itemId = id;
    emit itemChanged();
}

double DetailController::rating() const
{
    if (!m_item)
        return 0;
    bool ok = false;
    const double r = m_item->rating.toDouble(&ok);
    return ok ? r : 0;
}

void DetailController::open()
{
    if (m_opened)
        return;
    m_opened = true;
    const ContentState& s = m_content->state();
    m_item = findById(isSeries() ? s.series : s.movies, m_itemId);
    if (!m_item) {
        // The catalogue was replaced meanwhile: the screen shows the id alone.
        m_item = std::make_shared<ContentModel>();
        m_item->id = m_itemId;
    }
    m_liked = m_item->liked;
    m_trailer = m_item->trailer;
    emit itemChanged();
    emit likedChanged();
    emit detailsChanged();
    loadDetails();
}

QCoro::Task<> DetailController::loadDetails()
{
    QPointer<DetailController> self(this);
    const auto content = m_catalogue;
    const auto item = m_item;
    const ContentsType kind = isSeries() ? ContentsType::series : ContentsType::movie;
    auto asking = content->getDetails(kind, item->id);
    const JsonDoc answer = co_await asking;
    // A screen closed before the answer came lets it go: nothing is drawn, nothing reaches the episodes store.
    if (!self || m_closed)
        co_return;
    if (kind == ContentsType::series)
        m_episodsBloc->loadEpisods(item, answer);
    const MediaDetails d = ContentRepository::readDetails(answer, kind);
    m_details = {d.description, d.cover, d.releaseDate, d.cast, d.duration, d.director};
    if (d.trailer)
        m_trailer = *d.trailer;
    m_loading = false;
    emit detailsChanged();
    if (!d.ok)
        m_util->showToast(QStringLiteral("Failed to load the details"));
}

void DetailController::like()
{
    if (!m_item)
        return;
    m_liked = !m_liked;
    emit likedChanged();
    m_content->liked(isSeries() ? ContentsType::series : ContentsType::movie, m_item->id, m_liked);
}

int DetailController::selectedSeason() const { return m_episodsBloc->state().selectedSeasonIndex; }

int DetailController::selectedEpisod() const { return m_episodsBloc->state().selectedEpisodIndex; }

QString DetailController::seasonTitle() const
{
    const EpisodsState& s = m_episodsBloc->state();
    return s.selectedSeasonIndex >= 0 && s.selectedSeasonIndex < s.seasons.size() ? s.seasons[s.selectedSeasonIndex]->title : QString();
}

QString DetailController::seasonReleaseDate() const
{
    const EpisodsState& s = m_episodsBloc->state();
    return s.selectedSeasonIndex >= 0 && s.selectedSeasonIndex < s.seasons.size() ? s.seasons[s.selectedSeasonIndex]->releaseDate
                                                                                  : QString();
}

EpisodList DetailController::seasonEpisods() const { return m_episodsBloc->state().selectedSeasonEpisods(); }

void DetailController::followEpisods()
{
    m_seasons.setRecords(m_episodsBloc->state().seasons);
    // The season's list is made anew on every change of the store: the rows are only rebuilt when
    // they are other episodes, so a mark or a selection keeps the list where it is scrolled.
    const EpisodList list = seasonEpisods();
    if (list == m_episods.records())
        m_episods.refreshMarks();
    else
        m_episods.setRecords(list);
    emit episodsChanged();
}

QString DetailController::seasonLabel(int row) const
{
    const QString season = m_util->getText(text::season);
    return season + QLatin1Char(' ') + QString::number(row + 1);
}

QString DetailController::episodLabel(int row) const
{
    return QStringLiteral("S") + twoDigits(selectedSeason() + 1) + QStringLiteral("E") + twoDigits(row + 1);
}

int DetailController::playedTenths(double progress) const { return progress > 0 ? static_cast<int>(std::floor(progress * 10)) : 0; }

int DetailController::leftTenths(double progress) const { return progress > 0 ? static_cast<int>(std::floor((1 - progress) * 10)) : 0; }

void DetailController::selectSeason(int index)
{
    m_episodsBloc->selectEpisod(true, index);
    emit episodsRewound();
}

void DetailController::play(int row)
{
    if (!m_item)
        return;
    if (!isSeries()) {
        emit playRequested(QStringLiteral("movie"), m_item->id);
        return;
    }
    const EpisodList list = seasonEpisods();
    if (row < 0) {
        // Enter: the selected episode, or the first of the selected season.
        const int selected = selectedEpisod();
        row = selected >= 0 && selected < list.size() ? selected : 0;
    }
    if (row >= list.size())
        return;
    m_episodsBloc->selectEpisod(false, row);
    emit playRequested(QStringLiteral("episod"), list[row]->id);
}

QString DetailController::trailerUrl() const
{
    return m_trailer.isEmpty() ? QString() : DeploymentSettings::current().trailerSiteUrl + m_trailer;
}

void DetailController::goBack()
{
    // The screen lives on while it slides away: an answer arriving meanwhile belongs to nobody.
    m_closed = true;
    if (isSeries())
        m_episodsBloc->clear();
}

} // namespace qiro
