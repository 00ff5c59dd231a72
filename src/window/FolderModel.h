// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/FileList.h"
#include "files/PreviewNames.h"
#include "files/rename/BatchRename.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QIcon>

#include <functional>

// The window's one list of the folder: a row per listed file. Column List holds the file's name and
// its check mark. Column Names holds, for the rows of the last preview, the new name and, on a row
// the plan or the batch did not rename, a mark with the reason as its tooltip. The preview pairs
// its entry k with the k-th row checked when it was made; Names shows its entries alone
// (NamesRows). Only a new preview replaces them: after a listing, Names still shows them, paired
// with no row.
//
// Whole-list changes (a listing, a selection command, a preview, its marks) are applied in one step
// with one notification, so a view of 100,000 rows is not redrawn once per row.
class FolderModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderModel)

public:
    enum Column { ListColumn = 0, NamesColumn = 1 };
    // How a mark reads in the window's language, from the reason and its details.
    using MarkText = std::function<QString(RenameReason, const ReasonDetail &)>;

    explicit FolderModel(QObject *parent = nullptr);

    // The listing: its rows replace the list.
    const FileList &files() const { return m_files; }
    void setFiles(FileList files);
    // The selection menu's Index: 0 All, 1 None, 2 Invert; any other index changes nothing.
    void applySelection(int index);
    void setChecked(int row, bool checked);

    // The preview: one new name per row checked now, in list order. It stays with those rows while
    // the check marks change, until the next preview or listing.
    void setPreview(PreviewList names);
    void clearPreview();
    const PreviewList &preview() const { return m_preview; }
    // Entry k's row; empty once the list has been replaced.
    const QList<qsizetype> &previewRows() const { return m_previewRows; }
    // Marks the preview's entries that a plan or a batch did not rename: item k is entry k's. Items
    // made for other rows (an earlier preview's) change nothing; returns whether they were taken.
    bool setItems(const QList<RenameItem> &items);
    // Entry k's mark as the window words it; empty for an entry without one.
    QString mark(qsizetype entry) const;

    void setMarkText(MarkText markText);
    void setMarkIcon(const QIcon &icon);
    // The text colour of a marked entry; the window picks one that reads well on the list's
    // background.
    void setMarkColour(const QColor &colour);
    // The marks' words, icon or colour changed: they are shown again.
    void refreshMarks();

    // Column Names of preview entry k, as data() gives it for its row.
    QVariant previewData(qsizetype entry, int role) const;

    // The name as text, beside the shown form of DisplayRole.
    static constexpr int PlainNameRole = Qt::UserRole;
    // Typing in a list finds a row by the start of its name: the shown form opens with an isolate
    // mark that nobody types.
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // The preview's rows are about to change, and have changed (a new preview, or none).
    void previewAboutToChange();
    void previewChanged();
    // The marks changed, or how they are shown.
    void marksChanged();

private:
    struct Mark
    {
        RenameReason reason = RenameReason::None;
        ReasonDetail detail;
    };
    // The preview entry on `row`, or -1.
    qsizetype entryOf(int row) const;
    void previewColumnChanged();

    FileList m_files;
    PreviewList m_preview;
    QList<qsizetype> m_previewRows; // ascending: entry k's row
    QHash<qsizetype, Mark> m_marks; // by entry
    MarkText m_markText;
    QIcon m_markIcon;
    QColor m_markColour{0xb0, 0x00, 0x00};
};
