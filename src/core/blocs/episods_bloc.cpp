// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "episods_bloc.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/registry/session.h"
#include "core/repositories/catalogue_decode.h"
#include "core/repositories/player_repository.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/store_keys.h"
#include "core/repositories/util_repository.h"
#include "core/util/text_keys.h"

#include <QCoro/QCoroTimer>
#include <QPointer>

namespace qiro {

namespace {

// The pause of a season or episode selection between its two states.
constexpr std::chrono::milliseconds kSelectPause {10};

using simdjson::dom::element_type;

bool containsEntry(const QStringList& list, const QString& entry) { return list.contains(entry); }

// Whether any element of a list has `prefix` before its first "-".
bool anyWithPrefix(const QStringList& list, const QString& prefix)
{
    // An entry "12-345" matches the prefix "12" but not "1", because the whole part before the
    // dash is compared.
    for (const QString& e : list)
        if (e.section(QLatin1Char('-'), 0, 0) == prefix)
            return true;
    return false;
}

} // namespace

EpisodsBloc::EpisodsBloc(std::shared_ptr<UtilRepository> util, std::shared_ptr<PlayerRepository> player,
                         std::shared_ptr<StorageRepository> storage, std::shared_ptr<Session> session, QObject* parent)
    : Bloc(EpisodsState {}, parent), m_util(std::move(util)), m_player(std::move(player)), m_storage(std::move(storage)),
      m_session(std::move(session))
{ }

// Builds the seasons and episodes of one series from the server's answer, all or nothing. Only
// seasons that have a group under "episodes" come out, in the order of those groups; the "seasons"
// array just supplies their records. Favourites, watched marks and progress are written into each
// episode's fields before its model is made. The stored lists come in as arguments, and no member
// is used.
EpisodsBloc::Built EpisodsBloc::buildFromDetails(const ContentModel& series, const JsonDoc& details, const QStringList& favorites,
                                                 const QStringList& watched, const QString& continueList, const QString& seasonWord)
{
    Built out;
    // Both lists are emptied, so a fault in the last episode does not leave the earlier ones
    // behind. A non-empty error is how add(LoadEpisods) recognises the failure.
    auto fail = [&out](QString why) {
        out.seasons.clear();
        out.episods.clear();
        out.error = std::move(why);
        return out;
    };
    // A missing member and one of another type end the same way. The check also allows the
    // unchecked value_unsafe() below.
    const auto seasonsJson = details.member("seasons");
    if (!seasonsJson || seasonsJson->type() != element_type::ARRAY)
        return fail(QStringLiteral("\"seasons\" is not an array"));
    SeasonList answerSeasons;
    RecordMap map;
    const simdjson::dom::array seasonItems = seasonsJson->get_array().value_unsafe();
    for (simdjson::dom::element item : seasonItems) {
        if (item.type() != element_type::OBJECT)
            return fail(QStringLiteral("a season is not an object"));
        // One map is reused for all records, so it has to be emptied or fields of the previous
        // record would carry over.
        map.clear();
        map.addObject(item.get_object().value_unsafe());
        // Xtream servers date a season by "air_date"; "releaseDate" is taken first where a server gives it.
        if (const JsonField* aired = map.find("air_date"); aired && !map.contains("releaseDate"))
            map.set("releaseDate", *aired);
        auto built = SeasonModel::fromJson(map);
        if (!built)
            return fail(built.error.message);
        answerSeasons << built.value;
    }

    const auto episodesJson = details.member("episodes");
    // An empty array is let through as well. It then returns without an error and without seasons,
    // even if the "seasons" array named some.
    if (!episodesJson || !isObjectOrEmptyArray(*episodesJson))
        return fail(QStringLiteral("\"episodes\" is not an object"));
    if (episodesJson->type() != element_type::OBJECT)
        return out; // "episodes": [], a series without episodes yet
    // Parsed once for the whole series and looked up for each episode below.
    const QHash<QString, double> progress = MarkSets::parseContinueList(continueList);
    const std::string seriesId = series.id.toStdString();
    const simdjson::dom::object groups = episodesJson->get_object().value_unsafe();
    for (auto group : groups) {
        const QString name = toQString(group.key);
        std::shared_ptr<SeasonModel> season;
        // Names are compared as text, so a group "01" does not find a season numbered "1".
        for (const auto& s : answerSeasons)
            if (s->number == name) {
                season = s;
                break;
            }
        if (!season) {
            bool ok = false;
            // A group without a season record gets one made from its name: "01" is read as 1,
            // giving the number "1" and a title ending in "01". A name such as "extras" fails the
            // whole build.
            const qlonglong number = name.toLongLong(&ok);
            if (!ok)
                return fail(QStringLiteral("the season \"%1\" is not a number").arg(name));
            season = std::make_shared<SeasonModel>();
            season->title = seasonWord + QLatin1Char(' ') + name;
            season->number = QString::number(number);
            season->cover = series.icon;
        }
        // Added before the episodes are read, so a group with an empty array still gives a season.
        out.seasons << season;

        if (group.value.type() != element_type::ARRAY)
            return fail(QStringLiteral("the episodes of season %1 are not an array").arg(name));
        const simdjson::dom::array list = group.value.get_array().value_unsafe();
        for (simdjson::dom::element item : list) {
            if (item.type() != element_type::OBJECT)
                return fail(QStringLiteral("an episode is not an object"));
            const simdjson::dom::object e = item.get_object().value_unsafe();
            map.clear();
            map.addObject(e);

            // Cover: the episode's own picture, else its season's cover (only a season named by
            // text can match), else the series' poster.
            const JsonField* info = map.find("info");
            // The field must be there even when it has no picture to offer; a missing one fails
            // the whole build.
            if (!info || (info->kind != JsonField::Kind::Object && info->kind != JsonField::Kind::Array)
                || !isObjectOrEmptyArray(info->nested))
                return fail(QStringLiteral("an episode has no \"info\""));
            // ("info": [] is an empty object: no picture of its own.)
            std::optional<simdjson::dom::element> picture;
            // An empty array has no members to look up, so only a real object is asked for its
            // picture.
            if (info->kind == JsonField::Kind::Object) {
                // A missing member comes back as an error, which leaves the picture unset.
                auto member = info->nested.get_object().value_unsafe()["movie_image"];
                if (!member.error())
                    picture = member.value_unsafe();
            }
            JsonField cover;
            QString coverText;
            if (!isNull(picture)) {
                cover = JsonField::of(*picture);
            } else {
                // The poster is the starting value and is replaced only if a season matches below.
                coverText = series.icon;
                const JsonField* seasonOfE = map.find("season");
                // An episode with "season": "2" takes the cover of the season numbered "2"; one
                // with the number 2 keeps the series' poster.
                if (seasonOfE && seasonOfE->kind == JsonField::Kind::String) {
                    for (const auto& s : answerSeasons)
                        if (s->number == toQString(seasonOfE->s)) {
                            coverText = s->cover;
                            break;
                        }
                }
            }

            const JsonField* titleField = map.find("title");
            std::string titleText;
            // A missing title is treated like an empty one. A title that is not text is passed on
            // unchanged.
            JsonField title = titleField ? *titleField : JsonField::text("");
            if (title.kind == JsonField::Kind::String && title.s.empty()) {
                const JsonField* num = map.find("episode_num");
                // For a series "Harbour" and episode number 3 the title becomes "Harbour-3";
                // without a number it is "Harbour-". The text is declared outside this block so
                // that it lives past the fromJson() call below.
                titleText = series.title.toStdString() + "-" + (num ? num->textForm() : std::string());
                title = JsonField::text(titleText);
            }

            const JsonField* idField = map.find("id");
            // An episode without an id gets the text "null", which then also goes into its keys.
            const QString id = idField ? QString::fromStdString(idField->textForm()) : QStringLiteral("null");
            // Marks and progress use different separators: for series 12 and episode 345 the mark
            // key is "12-345" and the progress key "12:345".
            const QString markKey = series.id + QLatin1Char('-') + id;
            // These fields take the place of what the server sent under the same names, and must
            // all be set before fromJson() reads the map.
            map.set("title", title);
            map.set("series_id", JsonField::text(seriesId));
            // The cover is still null when no picture was taken, and the text chosen above is
            // used.
            map.set("movie_image", cover.kind == JsonField::Kind::Null ? JsonField::sharedText("", &coverText) : cover);
            map.set("liked", JsonField::boolean(containsEntry(favorites, markKey)));
            map.set("watched", JsonField::boolean(containsEntry(watched, markKey)));
            // An episode missing from the continue list starts at 0.0.
            map.set("progress", JsonField::real(progress.value(series.id + QLatin1Char(':') + id, 0.0)));
            auto built = EpisodModel::fromJson(map);
            if (!built)
                return fail(built.error.message);
            out.episods << built.value;
        }
    }
    return out;
}

void EpisodsBloc::add(LoadEpisods e)
{
    {
        // The previous series' lists are emptied first. The whole load runs within this call, so
        // LOADING and the final status follow each other without a wait.
        EpisodsState s = withStatus(EpisodsProcessStatus::LOADING);
        s.seasons = {};
        s.episods = {};
        emitState(std::move(s));
    }
    EpisodsState s = withStatus(EpisodsProcessStatus::LOADED);
    // A playlist series brings its own lists, and a missing series or list just gives an empty one
    // under LOADED. The details of the event are not read.
    if (m_session->isM3u) {
        // The series record's own seasons and episodes: marks set here stay on it.
        s.seasons = e.content && e.content->seasons ? *e.content->seasons : SeasonList {};
        s.episods = e.content && e.content->episods ? *e.content->episods : EpisodList {};
        emitState(std::move(s));
        return;
    }
    // Here a missing series is a failure, since its id, title and poster are needed to build the
    // episodes.
    if (!e.content) {
        emitState(withStatus(EpisodsProcessStatus::FAILED));
        return;
    }
    // The stored marks are read anew on each load, so marks written since the last one show up on
    // the new records.
    const Built built = buildFromDetails(*e.content, e.details, m_storage->getFavoriteContents(ContentsType::episod),
                                         m_storage->getWatchedContents(ContentsType::episod),
                                         m_storage->getStringData(keys::continueWatchEpisods), m_util->getText(text::season));
    // The lists emptied at LOADING stay empty. Only the status tells of the failure; the error
    // text is not passed on.
    if (!built.error.isEmpty()) {
        emitState(withStatus(EpisodsProcessStatus::FAILED));
        return;
    }
    s.seasons = built.seasons;
    s.episods = built.episods;
    emitState(std::move(s));
}

void EpisodsBloc::add(WatchedEpisod e) { onWatched(std::move(e)); }

void EpisodsBloc::add(LikedEpisod e) { onLiked(std::move(e)); }

void EpisodsBloc::add(AddToContinueEpisods e) { onContinue(std::move(e)); }

void EpisodsBloc::add(SelectEpisod e) { onSelect(e); }

void EpisodsBloc::add(SearchEpisodsTitle e)
{
    // The text goes out at once in a single state, without the pause that ContentBloc puts before
    // its search texts.
    EpisodsState s = withStatus(EpisodsProcessStatus::SEARCH);
    s.searchTitle = e.title;
    emitState(std::move(s));
}

void EpisodsBloc::add(ClearEpisods)
{
    // Starts from a default state, so the search text and the selected season and episode are
    // reset along with the lists.
    EpisodsState s;
    emitState(std::move(s));
}

namespace {

// Sets a mark on the episode with the id; false when none has it.
template<class Mark>
bool markEpisod(const EpisodsState& s, const QString& episodId, Mark mark)
{
    const auto r = findById(s.episods, episodId);
    if (r)
        mark(*r);
    return r != nullptr;
}

} // namespace

QCoro::Task<> EpisodsBloc::onWatched(WatchedEpisod e)
{
    // The key "12-345" splits into series "12" and episode "345".
    const QString seriesId = e.key.section(QLatin1Char('-'), 0, 0);
    const QString episodId = e.key.section(QLatin1Char('-'), -1);
    // The series counts as watched from its first watched episode.
    if (!m_storage->getWatchedContents(ContentsType::series).contains(seriesId)
        && !anyWithPrefix(m_storage->getWatchedContents(ContentsType::episod), seriesId) && e.context)
        e.context->content()->watched(ContentsType::series, seriesId);
    // The write must come after the series check above: once "12-345" is stored, the check would
    // find an episode of series 12 and leave the series unmarked. The lambdas may refer to locals
    // because these live in the coroutine's frame during the wait.
    auto marking
        = markAfterWrite(EpisodsProcessStatus::WATCH, EpisodsProcessStatus::WATCHED, m_player->watched(ContentsType::episod, e.key),
                         [&](EpisodsState& s) { return markEpisod(s, episodId, [](EpisodModel& r) { r.watched = true; }); });
    if (co_await marking)
        emit recordMarked(episodId);
}

QCoro::Task<> EpisodsBloc::onLiked(LikedEpisod e)
{
    // Only setting a like reaches the series. Taking back an episode's like leaves the series a
    // favourite, even if it was the last one.
    const QString seriesId = e.key.section(QLatin1Char('-'), 0, 0);
    const QString episodId = e.key.section(QLatin1Char('-'), -1);
    // The series becomes a favourite with its first favourite episode.
    if (e.liked && !m_storage->getFavoriteContents(ContentsType::series).contains(seriesId)
        && !anyWithPrefix(m_storage->getFavoriteContents(ContentsType::episod), seriesId) && e.context)
        e.context->content()->liked(ContentsType::series, seriesId, true);
    // As with watched episodes, this write follows the series check, which has to see the
    // favourites without the new entry.
    auto marking = markAfterWrite(EpisodsProcessStatus::LIKE, EpisodsProcessStatus::LIKED, m_player->liked(ContentsType::episod, e.key),
                                  [&](EpisodsState& s) { return markEpisod(s, episodId, [&e](EpisodModel& r) { r.liked = e.liked; }); });
    if (co_await marking)
        emit recordMarked(episodId);
}

QCoro::Task<> EpisodsBloc::onContinue(AddToContinueEpisods e)
{
    // Progress keys are joined by a colon, so "12:345" gives "345"; splitting at a dash would not
    // separate the ids.
    const QString episodId = e.key.section(QLatin1Char(':'), -1);
    auto marking = markAfterWrite(EpisodsProcessStatus::WATCH, EpisodsProcessStatus::WATCHED,
                                  m_player->saveToContinueWatching(ContentsType::episod, e.key, e.progress), [&](EpisodsState& s) {
                                      // Only the progress changes. Neither the episode's watched
                                      // mark nor the series is touched here, although the statuses
                                      // are those of a watched event.
                                      return markEpisod(s, episodId, [&e](EpisodModel& r) { r.progress = e.progress; });
                                  });
    if (co_await marking)
        emit recordMarked(episodId);
}

QCoro::Task<> EpisodsBloc::onSelect(SelectEpisod e)
{
    QPointer<EpisodsBloc> self(this);
    // The index is compared with the season or the episode selection, as the event says; choosing
    // the current one again emits nothing.
    const bool change = e.isSeason ? e.index != state().selectedSeasonIndex : e.index != state().selectedEpisodIndex;
    if (!change)
        co_return;
    // This first state still carries the old indexes; the new one follows after the pause.
    emitState(withStatus(EpisodsProcessStatus::SELECTED_EPISOD));
    auto pause = QCoro::sleepFor(kSelectPause);
    co_await pause;
    if (!self)
        co_return;
    // Both kinds of selection end in this status, so it does not tell whether a season or an
    // episode was chosen. The state is read again after the pause, which keeps changes made during
    // it.
    EpisodsState s = withStatus(EpisodsProcessStatus::SELECTED_SEASON);
    if (e.isSeason) {
        s.selectedSeasonIndex = e.index;
        // An episode selection does not carry over to another season: from season 1 with episode
        // 4, choosing season 2 gives 2 and -1.
        s.selectedEpisodIndex = -1;
    } else {
        s.selectedEpisodIndex = e.index;
    }
    emitState(std::move(s));
}

} // namespace qiro
