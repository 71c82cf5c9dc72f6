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

// Declares the controller through which QML gets one category's channels. Writing categoryId
// drives the work: the store's channels are filtered, the model is refilled and categoryChanged is
// emitted. The store must have been attached before that.
class ContentBloc;

// The channels of one category, in store order, taken once when the category is given.
class ReplyChannelsController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString categoryId READ categoryId WRITE setCategoryId NOTIFY categoryChanged)
    Q_PROPERTY(QAbstractListModel* channels READ channels CONSTANT)
public:
    explicit ReplyChannelsController(QObject* parent = nullptr);
    explicit ReplyChannelsController(AppStores* stores, QObject* parent = nullptr);

    QString categoryId() const { return m_categoryId; }
    void setCategoryId(const QString& id);
    // Points to a member, so the controller owns the model and the pointer stays the same for its
    // whole life; only the rows change.
    ChannelSubsetListModel* channels() { return &m_channels; }

signals:
    void categoryChanged();

private:
    void attach(AppStores& stores) override;

    QString m_categoryId;
    ChannelSubsetListModel m_channels;
    // Borrowed from the stores, not owned; null until attach has run.
    ContentBloc* m_content = nullptr;
};

} // namespace qiro
