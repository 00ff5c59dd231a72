// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/NamesModel.h"

#include "files/FileName.h"
#include "files/ShownName.h"

#include <QBrush>

// Keeps a list of names with optional marks keyed by row number, and serves both to a view through
// data(). Since a mark belongs to a row and not to a name, new names drop the old marks, so marks
// have to be set after the names they refer to. New names reset the model; new marks or a new mark
// colour leave the rows standing and announce changed roles.
NamesModel::NamesModel(QObject *parent) : QAbstractListModel(parent) {}

void NamesModel::setNames(QStringList names)
{
    beginResetModel();
    m_names = std::move(names);
    m_marks.clear();
    endResetModel();
}

void NamesModel::setMarks(QHash<int, QString> marks)
{
    m_marks = std::move(marks);
    // The whole range is announced, not just the marked rows, since a row that has lost its mark
    // must be redrawn too. Without names there is no last row to announce.
    if (!m_names.isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(m_names.size() - 1)),
                         {Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole, Qt::ForegroundRole});
}

void NamesModel::setMarkColour(const QColor &colour)
{
    m_markColour = colour;
    if (!m_marks.isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(m_names.size() - 1)), {Qt::ForegroundRole});
}

void NamesModel::clear()
{
    setNames({});
}

QString NamesModel::mark(int row) const
{
    // A row without an entry gives an empty string, which data() takes as unmarked; a mark stored
    // with an empty reason would therefore show nothing.
    return m_marks.value(row);
}

QModelIndexList NamesModel::match(const QModelIndex &start, int role, const QVariant &value, int hits,
                                  Qt::MatchFlags flags) const
{
    return QAbstractListModel::match(start, role == Qt::DisplayRole ? int(PlainNameRole) : role, value, hits, flags);
}

int NamesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_names.size());
}

QVariant NamesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_names.size())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        // Shown for checking: hidden characters as markers, the name isolated from the row.
        return ShownName::forWindow(m_names.at(row));
    case PlainNameRole:
        return FileName::display(m_names.at(row));
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: // a screen reader says why, as the tooltip shows it
        return mark(row).isEmpty() ? QVariant() : QVariant(mark(row));
    case Qt::DecorationRole:
        return mark(row).isEmpty() ? QVariant() : QVariant(m_markIcon);
    case Qt::ForegroundRole:
        return mark(row).isEmpty() ? QVariant() : QVariant(QBrush(m_markColour));
    default:
        return {};
    }
}
