// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "localization_bloc.h"

#include "core/net/json.h"
#include "core/repositories/util_repository.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/store_keys.h"
#include "core/util/language_strings.h"

namespace qiro {

LocalizationBloc::LocalizationBloc(std::shared_ptr<StorageRepository> storage, std::shared_ptr<UtilRepository> util, QObject* parent)
    : Bloc(LocalizationState {}, parent), m_storage(std::move(storage)), m_util(std::move(util))
{ }

void LocalizationBloc::add(SelectLanguage event) { onSelectLanguage(std::move(event)); }

QCoro::Task<> LocalizationBloc::onSelectLanguage(SelectLanguage event)
{
    const QString code = event.code;
    LanguageStrings* language = m_util->language();
    if (code == language->code())
        co_return;
    emitState({LocalizationProcessStatus::SELECT, state().selectedCode});

    const QString stored = m_storage->getCoreData(keys::languages);
    m_storage->saveCoreData(keys::languageCode, code);

    // The code must match exactly here. A code the stored list does not hold keeps the table in use
    // rather than leaving the screens without any words.
    const auto languages = json::parse(stored);
    const json::Json* chosen = languages ? json::findLanguage(*languages, code, /*ignoreCase*/ false) : nullptr;
    language->select(code, chosen ? std::optional(json::wordsOf(*chosen)) : std::nullopt);

    emitState({LocalizationProcessStatus::SELECTED, code});
}

} // namespace qiro
