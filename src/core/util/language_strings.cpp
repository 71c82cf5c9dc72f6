#include "language_strings.h"

namespace qiro {

QHash<QString, QString>& LanguageStrings::data()
{
    static QHash<QString, QString> table;
    return table;
}

} // namespace qiro
