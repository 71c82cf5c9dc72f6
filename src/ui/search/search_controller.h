// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/blocs/search_index.h"
#include "core/models/content_subset_model.h"
#include "ui/controls/screen_controller.h"

#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace qiro {

class SearchIndexCache;
class ContentBloc;

// The search screen: the channels, movies and series whose titles contain the screen's search text
// (the content store's second search text), records of hidden categories left out, in store order;
// the one raised card; opening a channel on the live TV screen or an item's details.
//
// Matching 130,000 titles takes about a millisecond; on a still larger catalogue it runs on a
// worker, and only the result of the latest text is shown (an older one arriving late is dropped).
class SearchController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText NOTIFY changed)
    Q_PROPERTY(QAbstractListModel* channels READ channels CONSTANT)
    Q_PROPERTY(QAbstractListModel* movies READ movies CONSTANT)
    Q_PROPERTY(QAbstractListModel* series READ series CONSTANT)
    // The raised card: its row (0 channels, 1 movies, 2 series) and position, -1 for none.
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectionChanged)
    Q_PROPERTY(int selectedPosition READ selectedPosition NOTIFY selectionChanged)
public:
    explicit SearchController(QObject* parent = nullptr);
    explicit SearchController(AppStores* stores, QObject* parent = nullptr);

    // Catalogues this large are matched on a worker. Below it matching takes at most a few
    // milliseconds, and doing it here shows the results in the same frame as the typed letter
    // (the way back from a worker costs a frame).
    static constexpr qsizetype kWorkerFrom = 500000;
    // The pause between selecting a channel in the store and opening the live TV screen.
    static constexpr int kChannelPauseMs = 100;

    bool loading() const { return m_loading; }
    QString searchText() const;
    ChannelSubsetListModel* channels() { return &m_channels; }
    ContentSubsetListModel* movies() { return &m_movies; }
    ContentSubsetListModel* series() { return &m_series; }
    int selectedRow() const { return m_selectedRow; }
    int selectedPosition() const { return m_selectedPosition; }

    // From which catalogue size on matching runs on a worker.
    void setWorkerFrom(qsizetype size) { m_workerFrom = size; }

    Q_INVOKABLE void search(const QString& text);
    // The mouse entered a card: it is raised, every other card lowered.
    Q_INVOKABLE void hover(int row, int position);
    // A channel card clicked: the channel is selected in the content store, and `channelRequested`
    // follows after a pause.
    Q_INVOKABLE void openChannel(int position);
    // A movie (row 1) or series (row 2) card clicked: `detailRequested` once until `returned`.
    Q_INVOKABLE void openContent(int row, int position);
    // The screen is on top again (a screen it opened has closed): cards open again.
    Q_INVOKABLE void returned();
    // Closing asked for: empties the search text; true the first time.
    Q_INVOKABLE bool close();

signals:
    void changed();
    void selectionChanged();
    void channelRequested();
    void detailRequested(const QString& kind, const QString& itemId);
    // The rows now show the results of the current text (or nothing, for an empty one).
    void resultsShown();

private:
    void attach(AppStores& stores) override;
    void refresh();
    QCoro::Task<> matchOnWorker(std::shared_ptr<const SearchIndex> index, QString text, quint64 generation);
    void show(const SearchIndex& index, const SearchMatches& matches);
    void showNothing();

    HiddenCategories m_hidden;
    std::vector<char> m_hiddenFlags; // of the index below
    std::weak_ptr<const SearchIndex> m_flagsOf;
    qsizetype m_workerFrom = kWorkerFrom;
    ChannelSubsetListModel m_channels;
    ContentSubsetListModel m_movies;
    ContentSubsetListModel m_series;
    // What is shown, or being matched: the same again is not matched again.
    std::weak_ptr<const SearchIndex> m_shownIndex;
    QString m_shownText;
    quint64 m_generation = 0;
    bool m_loading = false;
    bool m_canOpen = true;
    bool m_closed = false;
    int m_selectedRow = -1;
    int m_selectedPosition = -1;
    ContentBloc* m_content = nullptr;
    SearchIndexCache* m_searchIndex = nullptr;
};

} // namespace qiro
