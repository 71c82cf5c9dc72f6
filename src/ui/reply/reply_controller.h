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
};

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
    ChannelSubsetListModel* channels() { return &m_channels; }

signals:
    void categoryChanged();

private:
    void attach(AppStores&) override { }

    QString m_categoryId;
    ChannelSubsetListModel m_channels;
};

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

    // The share of [start, stop] gone by at `nowMs`, kept within 0 and 1 (0 for an empty span).
    static double progressAt(const ProgramModel& program, qint64 nowMs);

signals:
    void channelIdChanged();
    void loadedChanged();

private:
    void attach(AppStores&) override { }

    QString m_channelId;
    bool m_complete = false;
    bool m_loaded = false;
    bool m_loading = false;
    ProgramList m_programs;
    std::shared_ptr<ProgramModel> m_current;
    QString m_currentTitle;
    QString m_currentTimes;
    double m_progress = 0;
};

// One channel's programmes by day: the tabs are the local days in the order they first occur in
// the guide; the list is the chosen day's programmes in guide order; one programme can be marked,
// and a marked programme the channel's archive still keeps can be played.
class ReplyProgramsController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    // The guide of the tile that was pressed; its programmes are copied when it is given.
    Q_PROPERTY(qiro::ReplyGuide* guide READ guide WRITE setGuide NOTIFY changed)
    Q_PROPERTY(QStringList days READ days NOTIFY changed)
    Q_PROPERTY(int selectedDay READ selectedDay NOTIFY changed)
    Q_PROPERTY(int selectedProgram READ selectedProgram NOTIFY selectionChanged)
    // The chosen day's programmes; a row's time is its start and stop.
    Q_PROPERTY(ProgramListModel* programmes READ programmes CONSTANT)
public:
    explicit ReplyProgramsController(QObject* parent = nullptr);
    explicit ReplyProgramsController(AppStores* stores, QObject* parent = nullptr);

    ReplyGuide* guide() const { return m_guide; }
    void setGuide(ReplyGuide* guide);
    void setPrograms(const ProgramList& programs);
    QStringList days() const { return m_days; }
    int selectedDay() const { return m_selectedDay; }
    int selectedProgram() const { return m_selectedProgram; }
    ProgramListModel* programmes() { return &m_shown; }

    // The day a programme belongs to: its start's local date, "dd MMM, yyyy" with English month
    // names; "" when the start is not a number.
    static QString dayLabel(const ProgramModel& program);

    // The channel whose programmes these are (set with the guide, from the content store).
    std::shared_ptr<ChannelModel> channel() const { return m_channel; }
    void setChannel(std::shared_ptr<ChannelModel> channel);

    Q_INVOKABLE void selectDay(int day);
    Q_INVOKABLE void selectProgram(int row);
    // Plays the programme of a row when the archive keeps it (archiveRequested); false otherwise.
    Q_INVOKABLE bool play(int row);
    // Plays the marked programme, as Enter or Space do.
    Q_INVOKABLE bool playSelected() { return play(m_selectedProgram); }

signals:
    void changed();
    void selectionChanged();
    // Another day was chosen: the list goes back to its first row.
    void dayChosen();
    // A past programme to play: its title and the addresses to open it from, the first first.
    void archiveRequested(const QString& title, const QStringList& urls);

private:
    void attach(AppStores&) override { }
    void showDay();
    QStringList archiveUrlsOf(const ProgramModel& program) const;

    QPointer<ReplyGuide> m_guide;
    std::shared_ptr<ChannelModel> m_channel;
    ProgramList m_programs;
    ProgramList m_shownPrograms; // the programme of each row shown
    QStringList m_labels; // the day of each programme, in guide order
    QStringList m_days;
    ProgramListModel m_shown;
    int m_selectedDay = 0;
    int m_selectedProgram = -1;
};

} // namespace qiro
