// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/FileList.h"

#include <QAbstractListModel>

// The rows of List: each listed file's name with its check mark. Whole-list changes (a relist, a
// selection command) are applied in one step with one notification, so a view of 100,000 rows
// is not redrawn once per row.
class FileListModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileListModel)

public:
    explicit FileListModel(QObject *parent = nullptr);

    const FileList &files() const { return m_files; }
    void setFiles(FileList files);

    // The selection menu's Index: 0 All, 1 None, 2 Invert; any other index changes nothing.
    void applySelection(int index);

    void setChecked(int row, bool checked);

    // The file's name as text, beside the shown form of DisplayRole.
    static constexpr int PlainNameRole = Qt::UserRole;
    // Typing in the list finds a row by the start of its name: the shown form opens with an isolate
    // mark that nobody types.
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    FileList m_files;
};
