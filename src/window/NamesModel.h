// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QIcon>
#include <QStringList>

// The rows of Names: the preview, one new name per checked file. A row that will not be renamed
// carries a mark, with the reason as its tooltip.
class NamesModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NamesModel)

public:
    explicit NamesModel(QObject *parent = nullptr);

    // New names without marks.
    void setNames(QStringList names);
    // Marks rows that will not be renamed, by row, with the reason; every other row is unmarked.
    void setMarks(QHash<int, QString> marks);
    void clear();

    const QStringList &names() const { return m_names; }
    QString mark(int row) const;
    void setMarkIcon(const QIcon &icon) { m_markIcon = icon; }
    // The text colour of a marked row; the window picks one that reads well on the list's
    // background.
    void setMarkColour(const QColor &colour);

    // The new name as plain text, beside the shown form of DisplayRole.
    static constexpr int PlainNameRole = Qt::UserRole;
    // Typing in the list finds a row by the start of its name: the shown form opens with an isolate
    // mark that nobody types.
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QStringList m_names;
    QHash<int, QString> m_marks;
    QIcon m_markIcon;
    QColor m_markColour{0xb0, 0x00, 0x00};
};
