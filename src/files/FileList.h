// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One row of the file list: the file's name exactly as the file system gave it, the same name as
// text, and its check mark.
//
// On Linux a name is a byte string that need not be valid UTF-8. `name` then holds each byte that
// cannot be decoded as the lone surrogate U+DC80 + byte (see FileName.h), so the rules can work on
// it and FileName::encode gives the exact bytes back. `rawName` is always the exact name on disk.
struct FileEntry
{
    QString name;
    QByteArray rawName;
    bool checked = false;
};

using FileList = QList<FileEntry>;

// The rows that take part in a preview and a batch: the checked ones, in list order. Entry k of a
// preview, and item k of a plan, belong to row CheckedRows(files).at(k).
inline QList<qsizetype> CheckedRows(const FileList &files)
{
    QList<qsizetype> rows;
    rows.reserve(files.size());
    for (qsizetype row = 0; row < files.size(); ++row) {
        if (files.at(row).checked)
            rows.append(row);
    }
    return rows;
}
