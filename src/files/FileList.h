// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/FileName.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One row of the file list: the file's name exactly as the file system gave it, and its check mark.
//
// On Linux a name is a byte string that need not be valid UTF-8. name() then gives each byte that
// cannot be decoded as the lone surrogate U+DC80 + byte (see FileName.h), so the rules can work on
// it and FileName::encode gives the exact bytes back. A row keeps only the bytes: the text is made
// when it is needed (the rules, the rows on screen), so a list of 100,000 files holds one copy of
// each name.
struct FileEntry
{
    QByteArray rawName;
    bool checked = false;

    QString name() const { return FileName::decode(rawName); }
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
