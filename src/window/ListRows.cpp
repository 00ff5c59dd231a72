// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ListRows.h"

#include "window/FolderModel.h"

// Presents one column of the folder's list as a flat, one-column model whose row numbers equal the
// folder's. Because of that no mapping table is kept: both mapping directions swap the column and
// carry the row across. Row and layout changes in the source arrive as full resets, while a data
// change is passed on row for row when it touches the shown column. Searches run in the folder's
// list itself, and their hits are mapped back.
ListRows::ListRows(FolderModel *folder, QObject *parent) : QAbstractProxyModel(parent), m_folder(folder)
{
    setSourceModel(folder);
    // Each "about to" signal is paired with its "done" signal, so the reset opens before the
    // folder's rows change and closes after them. Indexes a view kept from before are dropped by
    // it.
    connect(folder, &QAbstractItemModel::modelAboutToBeReset, this, &ListRows::beginResetModel);
    connect(folder, &QAbstractItemModel::modelReset, this, &ListRows::endResetModel);
    connect(folder, &QAbstractItemModel::rowsAboutToBeInserted, this, &ListRows::beginResetModel);
    connect(folder, &QAbstractItemModel::rowsInserted, this, &ListRows::endResetModel);
    connect(folder, &QAbstractItemModel::rowsAboutToBeRemoved, this, &ListRows::beginResetModel);
    connect(folder, &QAbstractItemModel::rowsRemoved, this, &ListRows::endResetModel);
    connect(folder, &QAbstractItemModel::rowsAboutToBeMoved, this, &ListRows::beginResetModel);
    connect(folder, &QAbstractItemModel::rowsMoved, this, &ListRows::endResetModel);
    connect(folder, &QAbstractItemModel::layoutAboutToBeChanged, this, &ListRows::beginResetModel);
    connect(folder, &QAbstractItemModel::layoutChanged, this, &ListRows::endResetModel);
    // A change of column Names alone (a preview, its marks) is none of List's.
    connect(folder, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                // The test is whether the changed columns span ListColumn, so a change across both
                // columns still passes. The rows go on unchanged, but the column becomes 0, the
                // one column here.
                if (topLeft.column() <= FolderModel::ListColumn && bottomRight.column() >= FolderModel::ListColumn)
                    emit dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), 0), roles);
            });
}

QModelIndex ListRows::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!m_folder || !proxyIndex.isValid())
        return {};
    return m_folder->index(proxyIndex.row(), FolderModel::ListColumn);
}

QModelIndex ListRows::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.column() != FolderModel::ListColumn)
        return {};
    return createIndex(sourceIndex.row(), 0);
}

QModelIndex ListRows::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || column != 0 || row < 0 || row >= rowCount())
        return {};
    return createIndex(row, 0);
}

QModelIndex ListRows::parent(const QModelIndex &) const
{
    return {};
}

int ListRows::rowCount(const QModelIndex &parent) const
{
    // Once the folder's list is destroyed the QPointer is null and the count is 0, which makes
    // index() refuse every row.
    return parent.isValid() || !m_folder ? 0 : m_folder->rowCount();
}

int ListRows::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

bool ListRows::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && rowCount() > 0;
}

QModelIndexList ListRows::match(const QModelIndex &start, int role, const QVariant &value, int hits,
                                Qt::MatchFlags flags) const
{
    // The folder's list finds a row by its name as typed, not by its shown form.
    QModelIndexList found;
    if (!m_folder)
        return found;
    const QModelIndexList rows = m_folder->match(mapToSource(start), role, value, hits, flags);
    for (const QModelIndex &row : rows)
        found.append(mapFromSource(row));
    return found;
}
