// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/models/catalogue.h"
#include "core/models/category_rows_model.h"
#include "core/models/content_subset_model.h"
#include "ui/controls/program_list_model.h"
#include "ui/controls/screen_controller.h"

#include <memory>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace qiro {

class ContentRepository;

class UtilRepository;

// The guide of one channel tile, asked for once when the tile is made. An answer that arrives after
// the tile is gone (scrolled away, screen closed) goes nowhere.
class ReplyGuide : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString channelId READ channelId WRITE setChannelId NOTIFY channelIdChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY loadedChanged)
    Q_PROPERTY(QString currentTitle READ currentTitle NOTIFY loadedChanged)
    Q_PROPERTY(QString currentTimes READ currentTimes NOTIFY loadedChanged)
    // The share of the current programme gone by when the answer came, 0 to 1.
    Q_PROPERTY(double progress READ progress NOTIFY loadedChanged)
public:
    explicit ReplyGuide(QObject* parent = nullptr);
    explicit ReplyGuide(AppStores* stores, QObject* parent = nullptr);

    QString channelId() const { return m_channelId; }
    void setChannelId(const QString& id);
    bool loaded() const { return m_loaded; }
    bool hasCurrent() const { return m_current != nullptr; }
    QString currentTitle() const { return m_currentTitle; }
    QString currentTimes() const { return m_currentTimes; }
    double progress() const { return m_progress; }
    const ProgramList& programs() const { return m_programs; }

    // Made by QML: the guide is asked for once the channel is known.
    void componentComplete() override;
    // Asks for the guide unless it has been had.
    QCoro::Task<> load();
    // The tile pressed: true when there are programmes to show; otherwise the failure toast.
    Q_INVOKABLE bool open();

    // A programme's start and stop, "hh:mm AP - hh:mm AP" in the chosen time format.
    static QString timesOf(const UtilRepository* util, const ProgramModel& program);
    // The share of [start, stop] gone by at `nowMs`, kept within 0 and 1 (0 for an empty span).
    static double progressAt(const ProgramModel& program, qint64 nowMs);

signals:
    void channelIdChanged();
    void loadedChanged();

private:
    void attach(AppStores& stores) override;

    QString m_channelId;
    bool m_complete = false;
    bool m_loaded = false;
    bool m_loading = false;
    ProgramList m_programs;
    std::shared_ptr<ProgramModel> m_current;
    QString m_currentTitle;
    QString m_currentTimes;
    double m_progress = 0;
    std::shared_ptr<ContentRepository> m_catalogue;
    std::shared_ptr<UtilRepository> m_util;
};

} // namespace qiro
