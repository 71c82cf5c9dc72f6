#include "localization_bloc.h"

#include "core/net/json.h"
#include "core/registry/session.h"
#include "core/repositories/storage_repository.h"
#include "core/repositories/store_keys.h"
#include "core/util/language_strings.h"

namespace qiro {

LocalizationBloc::LocalizationBloc(std::shared_ptr<StorageRepository> storage, QObject* parent)
    : Bloc(LocalizationState {}, parent), m_storage(std::move(storage))
{
}

void LocalizationBloc::add(SelectLanguage event)
{
    onSelectLanguage(std::move(event));
}

QCoro::Task<> LocalizationBloc::onSelectLanguage(SelectLanguage event)
{
    const QString code = event.code;
    if (code == session().languageCode)
        co_return;
    emitState({LocalizationProcessStatus::SELECT, state().selectedCode});

    const QString stored = m_storage->getCoreData(keys::languages);
    m_storage->saveCoreData(keys::languageCode, code);
    session().languageCode = code;

    // The code must match exactly here. A code the stored list does not hold keeps the table in use
    // rather than leaving the screens without any words.
    const auto languages = json::parse(stored);
    if (const json::Json* language = languages ? json::findLanguage(*languages, code, /*ignoreCase*/ false) : nullptr)
        LanguageStrings::data() = json::wordsOf(*language);

    emitState({LocalizationProcessStatus::SELECTED, code});
}

} // namespace qiro
