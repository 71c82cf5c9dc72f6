// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

namespace qiro {

// The word table of the selected language (text key -> text) and the selected language code.
// Empty until a language is applied; the table is replaced as a whole. This is the one writer of
// the language in use: start-up (from the service's list) and the language store go through it.
class LanguageStrings : public QObject {
    Q_OBJECT
public:
    using Words = QHash<QString, QString>;
    using QObject::QObject;

    const Words& data() const { return m_words; }
    const QString& code() const { return m_code; }

    // Selects `code`; `words` replaces the table, nullopt keeps the table in use.
    void select(const QString& code, std::optional<Words> words);

    // The word of `key`, else `fallback`.
    QString text(const QString& key, const QString& fallback) const;

signals:
    void changed();

private:
    QString m_code;
    Words m_words;
};

} // namespace qiro
