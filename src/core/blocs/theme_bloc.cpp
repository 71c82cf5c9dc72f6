// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "theme_bloc.h"

#include "core/repositories/storage_repository.h"
#include "core/repositories/store_keys.h"

namespace qiro {

ThemeBloc::ThemeBloc(std::shared_ptr<StorageRepository> storage, QObject* parent)
    : Bloc(ThemeState {}, parent), m_storage(std::move(storage))
{ }

// Selecting the theme already in use is not skipped: it is saved and both states are emitted
// again.
void ThemeBloc::add(SelectTheme event)
{
    // SELECT still carries the old theme; the new one is passed to storage before SELECTED
    // announces it.
    emitState({ThemeProcessStatus::SELECT, state().theme});
    m_storage->saveCoreData(keys::theme, event.theme);
    emitState({ThemeProcessStatus::SELECTED, event.theme});
}

// An empty theme stands for the default picture; otherwise the theme text is itself the file name.
QString ThemeBloc::backgroundFile(const QString& theme) { return theme.isEmpty() ? QStringLiteral("background.jpg") : theme; }

} // namespace qiro
