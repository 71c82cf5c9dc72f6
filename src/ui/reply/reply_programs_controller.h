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
#include <QStringListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>
#include "ui/reply/reply_guide.h"

namespace qiro {

class UtilRepository;
class PlayerRepository;
class ContentBloc;

// One channel's programmes by day: the tabs are the local days in the order they first occur in
// the guide; the list is the chosen day's programmes in guide order; one programme can be marked,
// and a marked programme the channel's archive still keeps can be played.
class ReplyProgramsController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    // The guide of the tile that was pressed; its programmes are copied when it is given.
    Q_PROPERTY(qiro::ReplyGuide* guide READ guide WRITE setGuide NOTIFY changed)
    // The day tabs' labels, a row each.
    Q_PROPERTY(QAbstractListModel* days READ dayTabs CONSTANT)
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
    QStringListModel* dayTabs() { return &m_dayTabs; }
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
    void attach(AppStores& stores) override;
    void showDay();
    QStringList archiveUrlsOf(const ProgramModel& program) const;

    QPointer<ReplyGuide> m_guide;
    std::shared_ptr<ChannelModel> m_channel;
    ProgramList m_programs;
    ProgramList m_shownPrograms; // the programme of each row shown
    QStringList m_labels; // the day of each programme, in guide order
    QStringList m_days;
    QStringListModel m_dayTabs;
    ProgramListModel m_shown;
    int m_selectedDay = 0;
    int m_selectedProgram = -1;
    ContentBloc* m_content = nullptr;
    std::shared_ptr<PlayerRepository> m_player;
    std::shared_ptr<UtilRepository> m_util;
};

} // namespace qiro
