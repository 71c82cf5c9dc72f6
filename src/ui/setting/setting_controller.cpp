// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "setting_controller.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/blocs/localization_bloc.h"
#include "core/blocs/theme_bloc.h"
#include "core/net/json.h"
#include "core/registry/session.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/store_keys.h"
#include "core/repositories/util_repository.h"
#include "core/util/language_strings.h"
#include "core/util/text_keys.h"
#include "ui/setting/lock_controllers.h"

#include <algorithm>

namespace qiro {

// Turns presses on the settings tiles into requests for dialogs, and stores what those dialogs
// change. openTile() emits dialogRequested, except for the three hidden-category editors: they get
// pinRequested, and unlock() emits dialogRequested once the PIN matches. attach() has to run
// first, since the other methods use the pointers it fills without checking them. Two list models
// supply the tiles and the languages. The rows below follow the order of SettingController::Tile,
// so row 6 is LanguageChoice; a tile added or moved in one must be added or moved in the other.
const std::array<SettingTilesModel::Tile, 12> SettingTilesModel::kTiles = {{
    {text::parent_control.data(), u'\uf13e', true},
    {text::hide_live_categories.data(), u'\uf070', false},
    {text::hide_vod_categories.data(), u'\uf070', false},
    {text::hide_series_categories.data(), u'\uf070', false},
    {text::user_account.data(), u'\uf007', false},
    {text::theme.data(), u'\uf55d', true},
    {text::change_language.data(), u'\uf0ac', true},
    // The ticket of Font Awesome 5 Free: its older code point U+F145 has no glyph in the free fonts.
    {text::stream_format.data(), u'\uf3ff', true},
    {text::clear_cache.data(), u'\uf1f8', true},
    {text::clear_movie_watch_list.data(), u'\uf2ed', false},
    {text::clear_series_watch_list.data(), u'\uf2ed', false},
    {text::subtitle_settings.data(), u'\uf20a', true},
}};

SettingTilesModel::SettingTilesModel(QObject* parent) : TitledTilesModel(parent) { }

int SettingTilesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(kTiles.size()); }

QVariant SettingTilesModel::data(const QModelIndex& index, int role) const
{
    // Rejects invalid and out-of-range indexes here, because the array access below does no bounds
    // check.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Tile& tile = kTiles[static_cast<std::size_t>(index.row())];
    switch (role) {
    case TitleRole: return title(tile.key);
    case GlyphRole: return QString(QChar(tile.glyph));
    case SolidRole: return tile.solid;
    default: return {};
    }
}

QHash<int, QByteArray> SettingTilesModel::roleNames() const { return {{TitleRole, "title"}, {GlyphRole, "glyph"}, {SolidRole, "solid"}}; }

void LanguageChoicesModel::reset(QList<Language> languages, const QString& selectedCode)
{
    beginResetModel();
    m_languages = std::move(languages);
    // The mark is a copy taken at reset: choosing another language does not move it until the
    // model is filled again.
    m_selected = selectedCode;
    endResetModel();
}

int LanguageChoicesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(m_languages.size()); }

QVariant LanguageChoicesModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Language& l = m_languages[index.row()];
    switch (role) {
    case CodeRole: return l.code;
    case NameRole: return l.name;
    case SelectedRole: return l.code == m_selected;
    default: return {};
    }
}

QHash<int, QByteArray> LanguageChoicesModel::roleNames() const
{
    return {{CodeRole, "code"}, {NameRole, "name"}, {SelectedRole, "selected"}};
}

SettingController::SettingController(QObject* parent) : ScreenController(parent), m_tiles(this), m_languages(this) { }

// Delegating first means both models are fully built before the stores are wired in.
SettingController::SettingController(AppStores* stores, QObject* parent) : SettingController(parent) { wire(*stores); }

void SettingController::attach(AppStores& stores)
{
    m_stores = &stores;
    m_content = stores.content();
    m_localization = stores.localization();
    m_session = stores.services().session;
    m_storage = stores.services().storage;
    m_theme = stores.theme();
    m_util = stores.services().util;
    m_tiles.setUtil(m_util.get());
    connect(stores.theme(), &BlocBase::stateChanged, this, &SettingController::themeChanged);
    // The size is kept as a whole number, so a stored fraction is dropped.
    m_subtitleSize = static_cast<int>(m_util->getSubtitleSize());
}

// Three languages give 200; from nine on (50 * 9 + 50 = 500) the height stays at the cap.
int SettingController::languageDialogHeight(int count) { return std::min(50 * count + 50, kMaxLanguageDialogHeight); }

int SettingController::languageDialogHeight() const { return languageDialogHeight(m_languages.rowCount()); }

QString SettingController::macAddress() const { return m_session->macAddress; }

QString SettingController::deviceKey() const { return m_session->deviceKey; }

QString SettingController::theme() const { return m_theme->state().theme; }

int SettingController::streamFormat() const
{
    // The stored text is read on each call and must match a row exactly: "1" gives 1, while "01"
    // or an empty text gives -1.
    const QString stored = m_storage->getCoreData(keys::streamFormat);
    for (int row = 0; row < 3; ++row)
        if (stored == QString::number(row))
            return row;
    return -1;
}

bool SettingController::isEditor(int tile)
{
    return tile == HideLiveCategories || tile == HideVodCategories || tile == HideSeriesCategories;
}

bool SettingController::readLanguages()
{
    // Stays empty when the stored text does not parse or is not an array; the model is then
    // cleared and the result is false.
    QList<LanguageChoicesModel::Language> list;
    // Entries that are not language objects are passed over, as the word lookup does.
    if (const auto stored = json::parse(m_storage->getCoreData(keys::languages)); stored && stored->is_array())
        for (const auto& l : *stored)
            if (l.is_object()) {
                const auto code = l.find("code");
                const auto name = l.find("name");
                // An object without a code or a name still gets its row, with an empty text in
                // that place.
                list.append({code == l.end() ? QString() : json::textForm(&*code), name == l.end() ? QString() : json::textForm(&*name)});
            }
    m_languages.reset(std::move(list), m_util->language()->code());
    emit languagesChanged();
    return m_languages.rowCount() > 0;
}

void SettingController::openTile(int tile)
{
    // SubtitleSettings is the last enumerator, so this bound moves if a tile is added after it.
    if (tile < 0 || tile > SubtitleSettings)
        return;
    UtilRepository& util = *m_util;
    if (isEditor(tile)) {
        // Returning here keeps dialogRequested from going out for an editor before unlock() has
        // compared the PIN.
        emit pinRequested(tile);
        return;
    }
    switch (tile) {
    case LanguageChoice:
        // The list is read anew on each opening and before dialogRequested, so the dialog finds
        // its rows and height ready.
        if (!readLanguages()) {
            util.showToast(QStringLiteral("No exist languages"));
            return;
        }
        break;
    case SubtitleSettings:
        // Each opening starts from the stored size.
        m_subtitleSize = static_cast<int>(util.getSubtitleSize());
        emit subtitleSizeChanged();
        break;
    // streamFormat() keeps no copy, so the signal makes bindings read the stored value again
    // before the dialog shows.
    case StreamFormat: emit streamFormatChanged(); break;
    default: break;
    }
    emit dialogRequested(tile);
}

bool SettingController::unlock(int tile, const QString& pin)
{
    // Tiles that need no PIN are refused, so this path opens nothing but the three editors.
    if (!isEditor(tile))
        return false;
    UtilRepository& util = *m_util;
    // An empty entry fails before the comparison, so it would not pass even if the lock code were
    // empty too; the toast tells the two cases apart.
    if (pin.isEmpty() || pin != util.getLockCode()) {
        util.showToast(pin.isEmpty() ? util.getText(text::current_password_is_required)
                                     : util.getText(text::current_password_does_not_match),
                       SettingLockController::kErrorToastWidth, SettingLockController::kToastBottomPadding);
        return false;
    }
    emit dialogRequested(tile);
    return true;
}

void SettingController::selectTheme(const QString& file) { m_theme->selectTheme(file); }

void SettingController::selectLanguage(const QString& code) { m_localization->selectLanguage(code); }

void SettingController::setStreamFormat(int row)
{
    // Keeps the stored text within the three values that streamFormat() recognises.
    if (row < 0 || row > 2)
        return;
    m_storage->saveCoreData(keys::streamFormat, QString::number(row));
    emit streamFormatChanged();
}

void SettingController::changeSubtitleSize(int step)
{
    // A step past a limit lands on it: 70 plus 5 gives 72.
    const int size = std::clamp(m_subtitleSize + step, static_cast<int>(UtilRepository::kMinSubtitleSize),
                                static_cast<int>(UtilRepository::kMaxSubtitleSize));
    // At a limit, a further step outward ends here, with nothing written and no signal.
    if (size == m_subtitleSize)
        return;
    m_subtitleSize = size;
    m_storage->saveCoreData(keys::subtitleSize, QString::fromStdString(json::formatDouble(size)));
    emit subtitleSizeChanged();
}

void SettingController::clear(int tile)
{
    ContentsType kind;
    switch (tile) {
    // ContentsType::none stands for the whole cache here, not for "nothing to clear".
    case ClearCache: kind = ContentsType::none; break;
    case ClearMovieWatchList: kind = ContentsType::movie; break;
    case ClearSeriesWatchList: kind = ContentsType::series; break;
    // Any other tile leaves before the call below, which is also why `kind` can start without a
    // value.
    default: return;
    }
    m_content->clearLocalContent(m_stores, kind);
}

} // namespace qiro
