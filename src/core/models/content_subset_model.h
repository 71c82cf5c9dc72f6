#pragma once

#include "core/models/catalogue.h"
#include "core/models/record_list_model.h"

#include <vector>

namespace qiro {

// The movies or series a screen shows: chosen positions of the store's own list, in the order
// given. It holds the list (not a copy of its records) and the positions, so showing 100,000
// records costs one integer each, and giving it the same list and positions again changes nothing.
class ContentSubsetListModel : public RecordListModelBase {
    Q_OBJECT
public:
    using RecordListModelBase::RecordListModelBase;
    ~ContentSubsetListModel() override;

    // Resets only when the list or the positions differ from the shown ones.
    void set(const ContentList& source, std::vector<int> rows);
    std::shared_ptr<ContentModel> at(int row) const
    {
        return row >= 0 && row < count() ? m_source[m_rows[static_cast<std::size_t>(row)]] : nullptr;
    }
    const std::vector<int>& rows() const { return m_rows; }
    const ContentList& source() const { return m_source; }

    int count() const override { return static_cast<int>(m_rows.size()); }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count(); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void refreshMarks() override;
    void refreshRecord(const QString& id) override;

private:
    ContentList m_source;
    std::vector<int> m_rows;
};

} // namespace qiro
