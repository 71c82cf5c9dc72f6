// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/blocs/content_index.h"
#include "core/models/catalogue.h"
#include "core/models/category_rows_model.h"
#include "core/models/content_subset_model.h"
#include "ui/controls/screen_controller.h"

#include <memory>
#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace qiro {

class StorageRepository;
class ContentIndexCache;
class ContentBloc;

// The movies or series screen: the categories of the kind with their counts (hidden categories
// and their items left out), the grid of the selected category's items narrowed by the search and
// sorted, the highlighted category and selected item, which list the keyboard moves in, and the
// requests to open an item's details.
//
// The grid is filtered in one pass over an order computed once per catalogue list on a worker
// (ContentIndexCache), so 100,000 records are sorted and searched without a stall.
class ContentsController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    // "movie" or "series"; QML sets it after the controller is made, so nothing is shown before.
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The orders and counts of the shown list are still being computed: sorted or narrowed grids
    // and the counts follow.
    Q_PROPERTY(bool indexing READ indexing NOTIFY changed)
    Q_PROPERTY(QAbstractListModel* categories READ categories CONSTANT)
    Q_PROPERTY(QAbstractListModel* items READ items CONSTANT)
    Q_PROPERTY(int categoryPosition READ categoryPosition NOTIFY changed)
    Q_PROPERTY(QString highlightedTitle READ highlightedTitle NOTIFY changed)
    Q_PROPERTY(int itemPosition READ itemPosition NOTIFY itemPositionChanged)
    Q_PROPERTY(int sortMode READ sortMode NOTIFY changed)
    Q_PROPERTY(bool gridFocused READ gridFocused NOTIFY focusAreaChanged)
    Q_PROPERTY(int gridColumns READ gridColumns CONSTANT)
    Q_PROPERTY(QString searchText READ searchText NOTIFY changed)
public:
    explicit ContentsController(QObject* parent = nullptr);
    ContentsController(AppStores* stores, const QString& kind, QObject* parent);

    QString kind() const;
    void setKind(const QString& kind);
    bool loading() const { return m_loading; }
    bool indexing() const { return !m_index; }
    CategoryRowsModel* categories() { return &m_categories; }
    ContentSubsetListModel* items() { return &m_items; }
    int categoryPosition() const { return m_categoryPosition; }
    QString highlightedTitle() const;
    int itemPosition() const { return m_itemPosition; }
    int sortMode() const { return static_cast<int>(m_sort); }
    bool gridFocused() const { return m_gridFocused; }
    // The posters in a row of the grid.
    static constexpr int kGridColumns = 5;
    int gridColumns() const { return kGridColumns; }
    QString searchText() const;
    // The category whose items the grid shows; nullptr when none is.
    std::shared_ptr<CategoryModel> selectedCategory() const { return m_selected; }

    // The keyboard: the next or previous position in the focused list, and the other list.
    Q_INVOKABLE void moveRight();
    Q_INVOKABLE void moveLeft();
    // In the grid: one row up or down (from the last row's neighbour above, Down goes to the last
    // item); false when the keys are the categories' (they do nothing there) or there is no row.
    Q_INVOKABLE bool moveUp();
    Q_INVOKABLE bool moveDown();
    // In the grid: opens the selected item's detail screen (Enter, Space); false elsewhere.
    Q_INVOKABLE bool openSelected();
    Q_INVOKABLE void switchFocusArea();
    // The mouse: a category row clicked, a tile entered, a tile clicked.
    Q_INVOKABLE void selectCategory(int position);
    Q_INVOKABLE void hoverItem(int position);
    Q_INVOKABLE void openItem(int position);
    // The detail screen opened by `detailRequested` has closed (or could not open).
    Q_INVOKABLE void detailClosed();
    Q_INVOKABLE void setSortMode(int mode);
    Q_INVOKABLE void search(const QString& text);
    // Closing asked for (Escape, the back arrow): clears the store's search; true the first time.
    Q_INVOKABLE bool close();

signals:
    void kindChanged();
    void changed();
    void itemPositionChanged();
    void focusAreaChanged();
    // Moved to a category with the keyboard (the lists scroll to it).
    void categoryMoved(int position);
    // Moved to an item with the keyboard, or the grid took the focus (the lists scroll to it).
    void itemMoved(int position);
    void detailRequested(const QString& kind, const QString& itemId);

private:
    // What the grid was last picked from: the same again picks the same rows.
    struct Picked {
        const void* list = nullptr;
        qsizetype size = -1;
        const ContentIndex* index = nullptr;
        QString category;
        ContentSort sort = ContentSort::Default;
        QString search;
        quint64 marks = 0;
        bool operator==(const Picked&) const = default;
    };

    void attach(AppStores& stores) override;
    void storeChanged();
    void rebuild();
    void recount(const ContentList& list);
    std::vector<int> pick(const ContentList& list, const QString& search) const;
    void setItemPosition(int position);
    void highlight(int position);

    ContentsType m_kind = ContentsType::none;
    QSet<QString> m_hidden;
    CategoryRowsModel m_categories;
    ContentSubsetListModel m_items;
    CategoryList m_shownCategories;
    std::shared_ptr<CategoryModel> m_selected;
    std::shared_ptr<const ContentIndex> m_index;
    std::vector<char> m_hiddenGroups; // per group of m_index
    QList<int> m_counts;
    Picked m_picked;
    quint64 m_marks = 0; // counts the publications of changed marks
    bool m_countsDirty = true;
    bool m_loading = false;
    bool m_gridFocused = false;
    bool m_canOpen = true;
    bool m_closed = false;
    int m_categoryPosition = -1;
    int m_itemPosition = -1;
    ContentSort m_sort = ContentSort::Default;
    ContentBloc* m_content = nullptr;
    ContentIndexCache* m_contentIndex = nullptr;
    std::shared_ptr<StorageRepository> m_storage;
};

} // namespace qiro
