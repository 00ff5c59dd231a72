// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/FileListModel.h"

#include "files/FileName.h"
#include "files/Selection.h"
#include "files/ShownName.h"

// Row n of the model is entry n of m_files, which the views read through data(). A tick made in a
// view arrives in setData() and goes on to setChecked(), so it notifies just as one made by code
// does. Replacing the files resets the model, which invalidates the views' indexes, while changed
// check marks are announced for their role alone and leave indexes valid.
FileListModel::FileListModel(QObject *parent) : QAbstractListModel(parent) {}

void FileListModel::setFiles(FileList files)
{
    beginResetModel();
    m_files = std::move(files);
    endResetModel();
}

void FileListModel::applySelection(int index)
{
    // An empty list has to stop here: the last row below would be -1, an invalid index.
    if (index < 0 || index > 2 || m_files.isEmpty())
        return;
    ApplySelectionIndex(m_files, index);
    emit dataChanged(this->index(0), this->index(static_cast<int>(m_files.size() - 1)), {Qt::CheckStateRole});
}

void FileListModel::setChecked(int row, bool checked)
{
    // A mark that already has the wanted state sends no signal, so a listener that sets it again
    // cannot loop.
    if (row < 0 || row >= m_files.size() || m_files.at(row).checked == checked)
        return;
    m_files[row].checked = checked;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::CheckStateRole});
}

QModelIndexList FileListModel::match(const QModelIndex &start, int role, const QVariant &value, int hits,
                                     Qt::MatchFlags flags) const
{
    // Searches by other roles pass through as they are.
    return QAbstractListModel::match(start, role == Qt::DisplayRole ? int(PlainNameRole) : role, value, hits, flags);
}

int FileListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, so a valid parent has none.
    return parent.isValid() ? 0 : static_cast<int>(m_files.size());
}

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_files.size())
        return {};
    const FileEntry &entry = m_files.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // The same form as in Names, markers included: a name that hides characters is a name to
        // look at twice before ticking it, and a row reads the same in both lists.
        return ShownName::forWindow(entry.name);
    case PlainNameRole:
        return FileName::display(entry.name);
    case Qt::CheckStateRole:
        return entry.checked ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

bool FileListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole)
        return false;
    // Anything but Unchecked ticks the row, PartiallyChecked included.
    setChecked(index.row(), value.value<Qt::CheckState>() != Qt::Unchecked);
    return true;
}

Qt::ItemFlags FileListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}
