// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every entry of a folder, read in one pass: names as exact bytes (kept in one block, not one
// allocation each) with their identity on disk, and a table to find a name quickly.

#include "files/rename/BatchRename.h"
#include "files/rename/NameTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

class FolderEntries
{
public:
    FolderEntries() = default;
    FolderEntries(const FolderEntries &) = delete; // its table refers back to it
    FolderEntries &operator=(const FolderEntries &) = delete;

    // What the folder's listing said of an entry, enough to tell the files a file list shows.
    enum class Kind : char {
        PlainFile, // a plain file, not hidden
        Other,     // a folder, a hidden name, a device, ...
        Unsure,    // a link, or an entry the system gave no type for: only a look at it tells
    };

    // Room for about `bytes` of names, from what the system says of the folder's size: grown step by
    // step, the lists of a large folder are copied over and over. Room reserved and never used
    // costs no memory, as the system gives a page only when it is written to.
    void reserve(qsizetype bytes)
    {
        constexpr qsizetype smallestName = 16; // what a name takes in a folder, at the least
        const qsizetype entries = bytes / smallestName;
        m_blob.reserve(bytes);
        m_start.reserve(entries + 1);
        m_ids.reserve(entries);
        m_kinds.reserve(entries);
    }

    void add(QByteArrayView name, quint64 id, Kind kind = Kind::Other)
    {
        if (!name.isEmpty() && name.front() == '.' && name.startsWith(QByteArrayView(TempPrefix)))
            m_temporaries.append(size());
        m_start.append(m_blob.size());
        m_blob.append(name.data(), name.size());
        m_blob.append('\0'); // so that bytes() can hand a name to the system as it is
        m_ids.append(id);
        m_kinds.append(static_cast<char>(kind));
    }
    // Call once every entry is added. Until buildTable() the names can be read, not looked up;
    // reading them meanwhile from another thread is safe, as buildTable() changes only the table.
    void endReading()
    {
        m_start.append(m_blob.size());
        // Grown step by step, the lists keep up to half their room unused; they stay as they are
        // from here on, through the whole batch.
        m_blob.squeeze();
        m_start.squeeze();
        m_ids.squeeze();
        m_kinds.squeeze();
    }
    void buildTable()
    {
        m_table.build(size(), [this](qsizetype i) { return name(i); });
    }
    void finish()
    {
        endReading();
        buildTable();
    }

    // Lets go of all but the block of names, for a caller whose items refer to the names (bytes())
    // and that looks nothing up any more: nothing can be read through the entries afterwards.
    void keepOnlyNames()
    {
        m_start = {};
        m_ids = {};
        m_kinds = {};
        m_temporaries = {};
        m_table = {};
    }

    void prefetch(quint64 h) const { m_table.prefetch(h); }

    qsizetype size() const { return m_ids.size(); }
    QByteArrayView name(qsizetype i) const
    {
        return QByteArrayView(m_blob).sliced(m_start.at(i), m_start.at(i + 1) - m_start.at(i) - 1);
    }
    // The same name as a QByteArray that refers to the entries' own block instead of a copy (and,
    // like any QByteArray, ends in a zero byte): valid while these entries last, once reading ended.
    QByteArray bytes(qsizetype i) const
    {
        return QByteArray::fromRawData(m_blob.constData() + m_start.at(i), m_start.at(i + 1) - m_start.at(i) - 1);
    }
    quint64 id(qsizetype i) const { return m_ids.at(i); }
    Kind kind(qsizetype i) const { return static_cast<Kind>(m_kinds.at(i)); }
    // The entries read from the folder whose names have the prefix of the batch's temporary names.
    const QList<qsizetype> &temporaries() const { return m_temporaries; }

    // The index of the entry called `name`, or -1.
    qsizetype find(QByteArrayView name) const { return find(name, NameTable::hash(name)); }
    qsizetype find(QByteArrayView name, quint64 h) const
    {
        return m_table.find(name, h, [this](qsizetype i) { return this->name(i); });
    }
    bool contains(QByteArrayView name) const { return find(name) >= 0; }

private:
    QByteArray m_blob;
    QList<qsizetype> m_start;
    QList<quint64> m_ids;
    QByteArray m_kinds; // one Kind per entry
    QList<qsizetype> m_temporaries;
    NameTable m_table;
};
