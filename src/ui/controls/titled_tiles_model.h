#pragma once

#include "core/repositories/util_repository.h"
#include "core/util/language_strings.h"

#include <QAbstractListModel>
#include <QPointer>

namespace qiro {

// Tiles titled in the selected language (a text key and its English default each): the titles
// follow a language change at once. Subclasses hold the tiles and add their own roles after
// `TitleRole`.
class TitledTilesModel : public QAbstractListModel {
public:
    static constexpr int TitleRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    void setUtil(UtilRepository* util)
    {
        m_util = util;
        if (m_util)
            connect(m_util->language(), &LanguageStrings::changed, this,
                    [this] { emit dataChanged(index(0), index(rowCount() - 1), {TitleRole}); });
    }

protected:
    QString title(const char* key, const char* fallback) const
    {
        const QString english = QString::fromLatin1(fallback);
        return m_util ? m_util->getText(QString::fromLatin1(key), english) : english;
    }

private:
    QPointer<UtilRepository> m_util;
};

} // namespace qiro
