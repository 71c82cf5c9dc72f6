// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record_list_model.h"

namespace qiro {

namespace {
// One table serves every record type, so a role has the same name in each model. It is built on
// the first call and then shared.
const QHash<int, QByteArray>& names()
{
    static const QHash<int, QByteArray> n {
        {IdRole, "id"},
        {TitleRole, "title"},
        {IconRole, "icon"},
        {CategoryIdRole, "categoryId"},
        {RatingRole, "rating"},
        {ExtensionRole, "extension"},
        {AddedAtRole, "addedAt"},
        {TrailerRole, "trailer"},
        {UrlRole, "m3uUrl"},
        {LikedRole, "liked"},
        {WatchedRole, "watched"},
        {ProgressRole, "progress"},
        {ArchiveRole, "tvArchive"},
        {SeasonRole, "season"},
        {SeriesIdRole, "seriesId"},
        {NumberRole, "number"},
        {CoverRole, "cover"},
        {IndexRole, "position"},
    };
    return n;
}

// Takes the names for the listed roles and adds IndexRole to each model. A role missing from the
// table would get an empty name.
QHash<int, QByteArray> pick(std::initializer_list<int> roles)
{
    QHash<int, QByteArray> out;
    for (int r : roles)
        out.insert(r, names().value(r));
    out.insert(IndexRole, names().value(IndexRole));
    return out;
}
} // namespace

// The class template only declares roles and roleData, so each record type shown in a list needs
// its own pair of specializations.
template<>
QHash<int, QByteArray> CategoryListModel::roles()
{
    return pick({IdRole, TitleRole});
}
// IndexRole has no case in any roleData, because a record does not know its row; the model's data
// answers it before calling here.
template<>
QVariant CategoryListModel::roleData(const CategoryModel& r, int role)
{
    switch (role) {
    case IdRole: return r.id;
    case TitleRole: return r.title;
    default: return {};
    }
}

template<>
QHash<int, QByteArray> ContentListModel::roles()
{
    // Keep this list in step with the switch in roleData: a role named here without a case there
    // would reach the view as an invalid value.
    return pick({IdRole, TitleRole, IconRole, CategoryIdRole, RatingRole, ExtensionRole, AddedAtRole, TrailerRole, UrlRole, LikedRole,
                 WatchedRole, ProgressRole});
}
// Reads the record at each call and keeps no copy, so after a mark changes in place a dataChanged
// signal is enough to show it. The RecordText fields are turned into QString so that the variant
// holds plain text.
template<>
QVariant ContentListModel::roleData(const ContentModel& r, int role)
{
    switch (role) {
    case IdRole: return r.id;
    case TitleRole: return r.title;
    case IconRole: return r.icon.toString();
    case CategoryIdRole: return r.categoryId;
    case RatingRole: return r.rating;
    case ExtensionRole: return r.extension;
    case AddedAtRole: return r.addedAt.toString();
    case TrailerRole: return r.trailer.toString();
    case UrlRole: return r.m3uUrl.toString();
    case LikedRole: return r.liked;
    case WatchedRole: return r.watched;
    case ProgressRole: return r.progress;
    default: return {};
    }
}

template<>
QHash<int, QByteArray> ChannelListModel::roles()
{
    // Channels have no progress field. The shared refresh still announces ProgressRole for them,
    // and a read of it falls to the default case.
    return pick({IdRole, TitleRole, IconRole, CategoryIdRole, ExtensionRole, AddedAtRole, UrlRole, LikedRole, WatchedRole, ArchiveRole});
}
template<>
QVariant ChannelListModel::roleData(const ChannelModel& r, int role)
{
    switch (role) {
    case IdRole: return r.id;
    case TitleRole: return r.title;
    case IconRole: return r.icon.toString();
    case CategoryIdRole: return r.categoryId;
    case ExtensionRole: return r.extension;
    case AddedAtRole: return r.addedAt.toString();
    case UrlRole: return r.m3uUrl.toString();
    case LikedRole: return r.liked;
    case WatchedRole: return r.watched;
    case ArchiveRole: return r.tvArchive;
    default: return {};
    }
}

template<>
QHash<int, QByteArray> SeasonListModel::roles()
{
    // Seasons have neither an id nor marks, so refreshRecord compiles to an empty body for them.
    return pick({TitleRole, CoverRole, NumberRole});
}
template<>
QVariant SeasonListModel::roleData(const SeasonModel& r, int role)
{
    switch (role) {
    case TitleRole: return r.title;
    case CoverRole: return r.cover;
    case NumberRole: return r.number;
    default: return {};
    }
}

template<>
QHash<int, QByteArray> EpisodListModel::roles()
{
    // Episodes carry a season and a series id in place of a category, and their addedAt is not
    // offered as a role.
    return pick({IdRole, TitleRole, IconRole, SeasonRole, SeriesIdRole, ExtensionRole, UrlRole, LikedRole, WatchedRole, ProgressRole});
}
template<>
QVariant EpisodListModel::roleData(const EpisodModel& r, int role)
{
    switch (role) {
    case IdRole: return r.id;
    case TitleRole: return r.title;
    case IconRole: return r.icon.toString();
    case SeasonRole: return r.season;
    case SeriesIdRole: return r.seriesId;
    case ExtensionRole: return r.extension;
    case UrlRole: return r.m3uUrl.toString();
    case LikedRole: return r.liked;
    case WatchedRole: return r.watched;
    case ProgressRole: return r.progress;
    default: return {};
    }
}

} // namespace qiro
