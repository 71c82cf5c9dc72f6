// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "words.h"

#include "core/blocs/app_stores.h"
#include "core/repositories/util_repository.h"
#include "core/util/language_strings.h"
#include "core/util/text_keys.h"
#include "ui/controls/app_scope.h"

namespace qiro {

Words::Words(LanguageStrings* language, QObject* parent) : QQmlPropertyMap(this, parent), m_language(language)
{
    if (m_language)
        connect(m_language, &LanguageStrings::changed, this, &Words::refresh);
    refresh();
}

Words* Words::create(QQmlEngine* engine, QJSEngine*)
{
    AppStores* stores = storesOf(engine);
    return new Words(stores ? stores->services().util->language() : nullptr);
}

void Words::refresh()
{
    for (const text::Word& entry : text::words) {
        const QString name(entry.key);
        QVariant word = QString(entry.english);
        if (m_language) {
            const auto& table = m_language->data();
            if (const auto it = table.constFind(name); it != table.constEnd())
                word = *it;
        }
        if (value(name) != word || !contains(name))
            insert(name, word);
    }
}

} // namespace qiro
