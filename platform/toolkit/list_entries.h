#pragma once
// The model behind a list box.
#include "toolkit/packed_texts.h"

#include <QAbstractListModel>

#include <string_view>

namespace toolkit::detail {

// The entries of a list box, as the program gave them: UTF-8 texts end to end, each made a
// QString only when the list draws or measures it. A list of a hundred thousand file names
// holds their bytes, not an item object apiece.
class ListEntries : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    int count() const { return int(texts_.size()); }
    std::string_view text(int row) const { return texts_[std::size_t(row)]; }
    void append(toolkit::PackedTexts texts);
    void clear();

  private:
    toolkit::PackedTexts texts_;
};

} // namespace toolkit::detail
