#pragma once

#include <QHash>
#include <QString>

namespace qiro {

// The word table of the selected language: text key -> text. Empty until a language is applied.
struct LanguageStrings {
    static QHash<QString, QString>& data();
};

} // namespace qiro
