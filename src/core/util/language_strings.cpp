// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "language_strings.h"

namespace qiro {

void LanguageStrings::select(const QString& code, std::optional<Words> words)
{
    // With nullopt, the code alone decides whether anything changed.
    const bool sameWords = !words || *words == m_words;
    if (code == m_code && sameWords)
        return;
    m_code = code;
    if (words)
        m_words = std::move(*words);
    // Comes last, so that slots already read the new code and words.
    emit changed();
}

QString LanguageStrings::text(const QString& key, const QString& fallback) const
{
    const auto it = m_words.constFind(key);
    // A key stored with an empty word gives that, not `fallback`.
    return it != m_words.constEnd() ? *it : fallback;
}

} // namespace qiro
