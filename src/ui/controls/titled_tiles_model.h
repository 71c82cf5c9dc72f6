// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/repositories/util_repository.h"
#include "core/util/language_strings.h"
#include "core/util/text_keys.h"

#include <QAbstractListModel>
#include <QPointer>

namespace qiro {

// Tiles titled in the selected language (a text key each, with its English word): the titles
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
    QString title(const char* key) const
    {
        const QLatin1String name(key);
        return m_util ? m_util->getText(name) : QString(text::english(name));
    }

private:
    QPointer<UtilRepository> m_util;
};

} // namespace qiro
