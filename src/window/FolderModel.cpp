// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/FolderModel.h"

#include "files/FileName.h"
#include "files/Selection.h"
#include "files/ShownName.h"

#include <QBrush>

#include <algorithm>

FolderModel::FolderModel(QObject *parent) : QAbstractTableModel(parent) {}

void FolderModel::setFiles(FileList files)
{
    // Names still shows the last preview (after a Convert: the names just given, and the marks of
    // the files that kept theirs), but its entries no longer stand for rows of the list.
    beginResetModel();
    m_files = std::move(files);
    m_previewRows.clear();
    endResetModel();
}

void FolderModel::applySelection(int index)
{
    if (index < 0 || index > 2 || m_files.isEmpty())
        return;
    ApplySelectionIndex(m_files, index);
    emit dataChanged(this->index(0, ListColumn), this->index(static_cast<int>(m_files.size() - 1), ListColumn),
                     {Qt::CheckStateRole});
}

void FolderModel::setChecked(int row, bool checked)
{
    if (row < 0 || row >= m_files.size() || m_files.at(row).checked == checked)
        return;
    m_files[row].checked = checked;
    const QModelIndex changed = index(row, ListColumn);
    emit dataChanged(changed, changed, {Qt::CheckStateRole});
}

void FolderModel::setPreview(PreviewList names)
{
    QList<qsizetype> rows = CheckedRows(m_files);
    if (rows.size() != names.size())
        rows.clear(); // not made from these rows: shown, but paired with none
    emit previewAboutToChange();
    m_preview = std::move(names);
    m_previewRows = std::move(rows);
    m_marks.clear();
    emit previewChanged();
    previewColumnChanged();
}

void FolderModel::clearPreview()
{
    if (m_preview.isEmpty())
        return;
    emit previewAboutToChange();
    m_preview.clear();
    m_previewRows.clear();
    m_marks.clear();
    emit previewChanged();
    previewColumnChanged();
}

bool FolderModel::setItems(const QList<RenameItem> &items)
{
    if (items.size() != m_preview.size() || items.size() != m_previewRows.size())
        return false;
    for (qsizetype k = 0; k < items.size(); ++k) {
        if (items.at(k).row != m_previewRows.at(k))
            return false;
    }
    m_marks.clear();
    for (qsizetype k = 0; k < items.size(); ++k) {
        const RenameItem &item = items.at(k);
        if (item.status == RenameStatus::Refused || item.status == RenameStatus::Failed)
            m_marks.insert(k, Mark{item.reason, item.detail});
    }
    refreshMarks();
    return true;
}

QString FolderModel::mark(qsizetype entry) const
{
    const auto found = m_marks.constFind(entry);
    if (found == m_marks.cend())
        return {};
    return m_markText ? m_markText(found->reason, found->detail) : QString();
}

void FolderModel::setMarkText(MarkText markText)
{
    m_markText = std::move(markText);
    refreshMarks();
}

void FolderModel::setMarkIcon(const QIcon &icon)
{
    m_markIcon = icon;
    refreshMarks();
}

void FolderModel::setMarkColour(const QColor &colour)
{
    m_markColour = colour;
    refreshMarks();
}

void FolderModel::refreshMarks()
{
    emit marksChanged();
    previewColumnChanged();
}

void FolderModel::previewColumnChanged()
{
    if (!m_files.isEmpty())
        emit dataChanged(index(0, NamesColumn), index(static_cast<int>(m_files.size() - 1), NamesColumn));
}

qsizetype FolderModel::entryOf(int row) const
{
    const auto at = std::lower_bound(m_previewRows.cbegin(), m_previewRows.cend(), qsizetype(row));
    return at != m_previewRows.cend() && *at == row ? at - m_previewRows.cbegin() : -1;
}

QVariant FolderModel::previewData(qsizetype entry, int role) const
{
    if (entry < 0 || entry >= m_preview.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // Shown for checking: hidden characters as markers, the name isolated from the row.
        return ShownName::forWindow(m_preview.at(entry));
    case Qt::AccessibleTextRole: // the same, but a name alone needs no isolating
        return ShownName::forScreenReader(m_preview.at(entry));
    case PlainNameRole:
        return FileName::display(m_preview.at(entry));
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: { // a screen reader says why, as the tooltip shows it
        const QString why = mark(entry);
        return why.isEmpty() ? QVariant() : QVariant(why);
    }
    case Qt::DecorationRole:
        return m_marks.contains(entry) ? QVariant(m_markIcon) : QVariant();
    case Qt::ForegroundRole:
        return m_marks.contains(entry) ? QVariant(QBrush(m_markColour)) : QVariant();
    default:
        return {};
    }
}

QModelIndexList FolderModel::match(const QModelIndex &start, int role, const QVariant &value, int hits,
                                   Qt::MatchFlags flags) const
{
    return QAbstractTableModel::match(start, role == Qt::DisplayRole ? int(PlainNameRole) : role, value, hits, flags);
}

int FolderModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_files.size());
}

int FolderModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant FolderModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_files.size())
        return {};
    if (index.column() == NamesColumn)
        return previewData(entryOf(index.row()), role);
    const FileEntry &entry = m_files.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // The same form as in Names, markers included: a name that hides characters is a name to
        // look at twice before ticking it, and a row reads the same in both lists.
        return ShownName::forWindow(entry.name());
    case Qt::AccessibleTextRole: // the same, but a name alone needs no isolating
        return ShownName::forScreenReader(entry.name());
    case PlainNameRole:
        return FileName::display(entry.name());
    case Qt::CheckStateRole:
        return entry.checked ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

bool FolderModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != ListColumn || role != Qt::CheckStateRole)
        return false;
    setChecked(index.row(), value.value<Qt::CheckState>() != Qt::Unchecked);
    return true;
}

Qt::ItemFlags FolderModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == NamesColumn)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}
