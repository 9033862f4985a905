// The entries of a list box: the program's texts, a QString only for what the list asks for.
#include "list_entries.h"
#include "state.h"

namespace toolkit::detail {

int ListEntries::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant ListEntries::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const std::string_view entry = text(index.row());
    return QString::fromUtf8(entry.data(), qsizetype(entry.size()));
}

// As an entry of a widget list: it can be chosen, not edited.
Qt::ItemFlags ListEntries::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled |
           Qt::ItemIsDragEnabled;
}

void ListEntries::append(toolkit::PackedTexts texts) {
    if (texts.empty()) return;
    const int first = count();
    beginInsertRows({}, first, first + int(texts.size()) - 1);
    if (texts_.empty()) {
        texts_ = std::move(texts);
    } else {
        for (std::size_t i = 0; i < texts.size(); ++i)
            texts_.add(texts[i]);
    }
    endInsertRows();
}

void ListEntries::clear() {
    beginResetModel();
    texts_ = {};
    endResetModel();
}

} // namespace toolkit::detail
