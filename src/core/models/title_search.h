// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace qiro {

// The form in which titles and a typed search text meet: both in lower case. The browsing screens
// and the search screen match by it; an index may keep titles in this form beside the records.
inline QString searchForm(const QString& text) { return text.toLower(); }

// A typed search text, ready to be matched against titles.
class TitleSearch {
public:
    explicit TitleSearch(const QString& text) : m_text(searchForm(text)) { }

    bool isEmpty() const { return m_text.isEmpty(); }
    // Whether the title holds the text, letter case aside; an empty text is in every title.
    bool matches(const QString& title) const { return m_text.isEmpty() || searchForm(title).contains(m_text); }
    // The same for a title already in searchForm.
    bool matchesSearchForm(const QString& title) const { return m_text.isEmpty() || title.contains(m_text); }

private:
    QString m_text;
};

} // namespace qiro
