// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/NamesRows.h"

#include "window/FolderModel.h"

#include <algorithm>

// Shows the preview entries of the folder's list as a flat model, one row per entry rather than
// per file. The folder's list holds the data: previewRows() gives the folder row behind an entry,
// and the two mapping functions translate through it, while data() reads an entry directly by its
// position. A preview change is wrapped in a reset; new marks only announce the roles they affect.
NamesRows::NamesRows(FolderModel *folder, QObject *parent) : QAbstractProxyModel(parent), m_folder(folder)
{
    setSourceModel(folder);
    // A new listing or preview changes which rows there are; the marks change only what they show.
    connect(folder, &FolderModel::previewAboutToChange, this, &NamesRows::beginResetModel);
    connect(folder, &FolderModel::previewChanged, this, &NamesRows::endResetModel);
    connect(folder, &FolderModel::marksChanged, this, [this] {
        const int rows = rowCount();
        // An empty preview has no last row to close the range with.
        if (rows > 0)
            emit dataChanged(index(0, 0), index(rows - 1, 0),
                             {Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole, Qt::ForegroundRole});
    });
}

QModelIndex NamesRows::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!m_folder || !proxyIndex.isValid() || proxyIndex.row() >= m_folder->previewRows().size())
        return {};
    return m_folder->index(static_cast<int>(m_folder->previewRows().at(proxyIndex.row())), FolderModel::NamesColumn);
}

QModelIndex NamesRows::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!m_folder || !sourceIndex.isValid() || sourceIndex.column() != FolderModel::NamesColumn)
        return {};
    const QList<qsizetype> &rows = m_folder->previewRows();
    // The search needs previewRows() in ascending order. With rows 2, 5 and 9, folder row 5 is
    // found at position 1 and becomes row 1 here; folder row 6 lands on 9, which is not equal, so
    // it has no row here.
    const auto at = std::lower_bound(rows.cbegin(), rows.cend(), qsizetype(sourceIndex.row()));
    if (at == rows.cend() || *at != sourceIndex.row())
        return {};
    return createIndex(static_cast<int>(at - rows.cbegin()), 0);
}

QModelIndex NamesRows::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || column != 0 || row < 0 || row >= rowCount())
        return {};
    return createIndex(row, 0);
}

QModelIndex NamesRows::parent(const QModelIndex &) const
{
    return {};
}

int NamesRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_folder ? 0 : static_cast<int>(m_folder->preview().size());
}

int NamesRows::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant NamesRows::data(const QModelIndex &index, int role) const
{
    // Straight from the entry: no search for its row.
    return index.isValid() && m_folder ? m_folder->previewData(index.row(), role) : QVariant();
}

bool NamesRows::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && rowCount() > 0;
}

QMap<int, QVariant> NamesRows::itemData(const QModelIndex &index) const
{
    return QAbstractItemModel::itemData(index); // through data(), not the folder's row
}

QModelIndex NamesRows::buddy(const QModelIndex &index) const
{
    // The base class would ask the folder's list for the buddy and map it back; here a cell stands
    // for itself.
    return index;
}

Qt::ItemFlags NamesRows::flags(const QModelIndex &index) const
{
    // Answered here instead of from the folder's row: a name can be selected but not edited or
    // checked, whatever the folder's list allows for its own cells.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QModelIndexList NamesRows::match(const QModelIndex &start, int role, const QVariant &value, int hits,
                                 Qt::MatchFlags flags) const
{
    return QAbstractProxyModel::match(start, role == Qt::DisplayRole ? int(FolderModel::PlainNameRole) : role, value,
                                      hits, flags);
}
