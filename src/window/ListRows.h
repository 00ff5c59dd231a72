// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractProxyModel>
#include <QPointer>

class FolderModel;

// What List shows of the folder's list: column List of every row, and no other column. A view
// draws only its model column, but a screen reader is shown every column of the model: over the
// folder's list itself, each file would be followed by an empty cell of Names.
//
// Its rows are the folder's rows: rows that come, go or move in the folder's list reset it, as a
// listing does (the folder's list changes its rows only as a whole anyway).
class ListRows final : public QAbstractProxyModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListRows)

public:
    explicit ListRows(FolderModel *folder, QObject *parent = nullptr);

    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

private:
    QPointer<FolderModel> m_folder; // the window's; it may go first when the window closes
};
