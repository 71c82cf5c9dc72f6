// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/models/catalogue.h"
#include "core/models/category_rows_model.h"
#include "core/models/content_subset_model.h"
#include "ui/controls/program_list_model.h"
#include "ui/controls/screen_controller.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace qiro {

class ContentBloc;

// The catch-up categories: the live categories of the content store that have channels, in store
// order, hidden ones left out (no PIN is asked here: they are simply not listed), each with its
// number of channels. Only the spinner while the catalogue loads.
class ReplyCategoriesController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(CategoryRowsModel* categories READ categories CONSTANT)
public:
    explicit ReplyCategoriesController(QObject* parent = nullptr);
    explicit ReplyCategoriesController(AppStores* stores, QObject* parent = nullptr);

    bool loading() const { return m_loading; }
    CategoryRowsModel* categories() { return &m_categories; }

signals:
    void changed();

private:
    void attach(AppStores& stores) override;
    void refresh();

    QSet<QString> m_hidden;
    CategoryRowsModel m_categories;
    // The lists the categories were counted from: the same lists are not counted again.
    CategoryList m_countedCategories;
    ChannelList m_countedChannels;
    bool m_loading = false;
    ContentBloc* m_content = nullptr;
};

} // namespace qiro
