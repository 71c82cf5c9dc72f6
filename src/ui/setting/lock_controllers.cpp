// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "lock_controllers.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/models/special_category.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/store_keys.h"
#include "core/repositories/util_repository.h"
#include "core/util/text_keys.h"

namespace qiro {

// Backs two settings screens: one changes the PIN, the other picks which categories are hidden.
// The PIN side keeps three texts cut to a maximum length, checks them in changeLockCode() and, if
// they pass, stores the new code before handing it to the service. The category side works on a
// copy: read() loads the hidden ids of one kind, toggle() edits them in memory and save() writes
// them back. Its row model holds a pointer to that same id list, so ticks follow the edits without
// copying.
void SettingLockController::setCurrent(const QString& text)
{
    if (text.left(kMaxPinLength) == m_current)
        return;
    m_current = text.left(kMaxPinLength);
    emit textsChanged();
}

void SettingLockController::setNewPin(const QString& text)
{
    // Compares the shortened text, so characters beyond the limit cause no change signal.
    if (text.left(kMaxPinLength) == m_new)
        return;
    m_new = text.left(kMaxPinLength);
    emit textsChanged();
}

void SettingLockController::setConfirmation(const QString& text)
{
    if (text.left(kMaxPinLength) == m_confirmation)
        return;
    m_confirmation = text.left(kMaxPinLength);
    emit textsChanged();
}

void SettingLockController::setValidity(bool current, bool fresh, bool confirmation)
{
    m_currentValid = current;
    m_newValid = fresh;
    m_confirmationValid = confirmation;
    // One signal follows all three flags, so listeners see them change together.
    emit validityChanged();
}

bool SettingLockController::changeLockCode()
{
    UtilRepository& util = *m_util;

    // The first failing check decides which fields turn red and what the message says.
    struct Check {
        bool fails;
        bool current, fresh, confirmation;
        QLatin1String key;
        const char* fallback;
    };
    const QString pin = util.getLockCode();
    // Order matters, as the loop stops at the first failure. The empty tests precede the
    // comparisons so that a blank field gets its own message: a blank confirmation is reported as
    // required, not as a mismatch. With several faults, such as a blank current PIN and differing
    // new ones, just the first is reported. In each entry false marks a field to turn red.
    const Check checks[] = {
        {m_current.isEmpty(), false, true, true, text::current_password_is_required, "Please enter your current password"},
        {m_current != pin, false, true, true, text::current_password_does_not_match, "Current password does not match"},
        {m_new.isEmpty(), true, false, true, text::new_password_is_required, "Please enter a new password"},
        {m_confirmation.isEmpty(), true, true, false, text::password_confirm_is_required, "\"PIN code is required"},
        {m_new != m_confirmation, true, false, false, text::password_not_match, "Password does not match"},
    };
    for (const Check& c : checks) {
        if (!c.fails)
            continue;
        setValidity(c.current, c.fresh, c.confirmation);
        util.showToast(util.getText(c.key, QString::fromUtf8(c.fallback)), kErrorToastWidth, kToastBottomPadding);
        return false;
    }
    // Clears the red left by an earlier failed attempt.
    setValidity(true, true, true);

    const QString fresh = m_new;
    m_storage->saveCoreData(keys::lockCode, fresh);
    // The service learns the new PIN in the background; a failure is not reported (the PIN stays
    // stored here until the next start that reaches the service).
    util.changePinCode(fresh);
    // Reached after a successful change; a failed check returns earlier and leaves the typed texts
    // in place.
    m_current.clear();
    m_new.clear();
    m_confirmation.clear();
    emit textsChanged();
    emit changed();
    util.showToast(util.getText(text::parent_account_password_changed), kSuccessToastWidth);
    return true;
}

void LockCategoryRowsModel::reset(CategoryList categories, const QStringList* hidden)
{
    beginResetModel();
    m_categories = std::move(categories);
    // Keeps the pointer, not a copy: the caller's list must stay alive as long as the model may
    // read it. Later edits to it need refreshChecks() for views to notice.
    m_hidden = hidden;
    endResetModel();
}

void LockCategoryRowsModel::refreshChecks()
{
    // An empty model has no valid first or last index to report. Naming CheckedRole tells views
    // that ids and titles are unchanged.
    if (!m_categories.isEmpty())
        emit dataChanged(index(0), index(rowCount() - 1), {CheckedRole});
}

int LockCategoryRowsModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a row has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_categories.size());
}

QVariant LockCategoryRowsModel::data(const QModelIndex& index, int role) const
{
    // Turns away indexes that are out of range, have a parent or belong to another model, before
    // the row is used to read the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto& c = m_categories[index.row()];
    switch (role) {
    case IdRole: return c->id;
    case TitleRole: return c->title;
    // Without a hidden list each row reads as unticked.
    case CheckedRole: return m_hidden && m_hidden->contains(c->id);
    default: return {};
    }
}

QHash<int, QByteArray> LockCategoryRowsModel::roleNames() const
{
    return {{IdRole, "categoryId"}, {TitleRole, "title"}, {CheckedRole, "checked"}};
}

LockCategoryController::LockCategoryController(QObject* parent) : ScreenController(parent), m_rows(this) { }

LockCategoryController::LockCategoryController(AppStores* stores, const QString& kind, QObject* parent) : LockCategoryController(parent)
{
    // Must come before setKind(), whose read() uses the store and storage that attach() sets.
    wire(*stores);
    setKind(kind);
}

QString LockCategoryController::kind() const
{
    switch (m_kind) {
    case ContentsType::channel: return QStringLiteral("channel");
    case ContentsType::movie: return QStringLiteral("movie");
    case ContentsType::series: return QStringLiteral("series");
    default: return {};
    }
}

void LockCategoryController::setKind(const QString& kind)
{
    // An unknown word becomes none, which gives an empty list and makes save() do nothing.
    const ContentsType k = kind == QLatin1String("channel") ? ContentsType::channel
        : kind == QLatin1String("movie")                    ? ContentsType::movie
        : kind == QLatin1String("series")                   ? ContentsType::series
                                                            : ContentsType::none;
    // Setting the same kind again keeps ticks not yet saved; a different kind reloads from storage
    // and drops them.
    if (k == m_kind)
        return;
    m_kind = k;
    read();
    emit kindChanged();
}

void LockCategoryController::read()
{
    CategoryList shown;
    m_hidden.clear();
    if (m_kind != ContentsType::none) {
        const ContentState& s = m_content->state();
        const CategoryList& all = m_kind == ContentsType::channel ? s.channelCategories
            : m_kind == ContentsType::movie                       ? s.movieCategories
                                                                  : s.seriesCategories;
        // Null entries and special categories get no row, so they cannot be toggled here.
        for (const auto& c : all)
            if (c && !isSpecialCategory(c->id))
                shown << c;
        m_hidden = m_storage->getLockedCategories(m_kind);
    }
    // Hands over the address of the member list, which lets toggle() change ticks without
    // resetting the model.
    m_rows.reset(std::move(shown), &m_hidden);
}

void LockCategoryController::toggle(int row)
{
    if (row < 0 || row >= m_rows.categories().size())
        return;
    const QString id = m_rows.categories()[row]->id;
    // With hidden ids 4 and 9, toggling the row of 9 leaves 4, and toggling it again appends 9.
    // Storage is untouched until save().
    if (m_hidden.contains(id))
        m_hidden.removeAll(id);
    else
        m_hidden << id;
    m_rows.refreshChecks();
}

void LockCategoryController::save()
{
    if (m_kind == ContentsType::none)
        return;
    const auto& storage = m_storage;
    // Starts from the stored hidden set of all kinds, read at this moment, and puts in this kind's
    // ids. The result goes under a single key as one comma-separated string, so writing m_hidden
    // alone would lose the other kinds.
    storage->saveStringData(keys::lockedChannels, storage->hiddenCategories().withIdsOf(m_kind, m_hidden).join(QLatin1Char(',')));
}

void SettingLockController::attach(AppStores& stores)
{
    m_storage = stores.services().storage;
    m_util = stores.services().util;
}

void LockCategoryController::attach(AppStores& stores)
{
    m_content = stores.content();
    m_storage = stores.services().storage;
}

} // namespace qiro
