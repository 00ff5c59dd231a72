// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/rename/FolderEntries.h"
#include "files/rename/RenameFs.h"

#include <QString>

#include <future>
#include <thread>

// The folder opened and read on a thread of its own.
class FolderReadAhead
{
public:
    // `indexAhead`: the names are made searchable on the read's thread as soon as they are in.
    // Otherwise that is left to wait(), for a caller that may need no search at all (a plain listing).
    explicit FolderReadAhead(const QString &path, bool indexAhead = true)
    {
        m_namesIn = m_namesRead.get_future().share();
        m_readable = m_folder.open(path, m_error);
        m_opened = m_readable;
        if (!m_readable) {
            m_namesRead.set_value();
            return;
        }
        m_reader = std::jthread([this, indexAhead] {
            m_readable = m_folder.read(m_entries, m_error);
            // The names are all in and no longer change: a listing can go over them meanwhile.
            m_namesRead.set_value();
            if (m_readable && indexAhead) {
                m_folder.index(m_entries);
                m_indexed = true;
            }
        });
    }
    // Waits until every name is read (not yet searchable); false with the reason when the folder
    // could not be read.
    bool waitForNames(QString &error)
    {
        m_namesIn.wait();
        error = m_error;
        return m_readable;
    }
    // Waits for the whole read; false with the reason when the folder could not be read.
    bool wait(QString &error)
    {
        if (m_reader.joinable())
            m_reader.join();
        if (m_readable && !m_indexed) {
            m_folder.index(m_entries);
            m_indexed = true;
        }
        error = m_error;
        return m_readable;
    }
    // The folder could be opened (its rules for names are known), whatever its read comes to.
    bool opened() const { return m_opened; }
    RenameFs::Folder &folder() { return m_folder; }
    // The entries a file list shows, once the names are in: plain, visible files, an entry the read
    // was unsure of looked at on its own.
    QList<qint32> plainFiles();
    FolderEntries &entries() { return m_entries; }

private:
    RenameFs::Folder m_folder;
    FolderEntries m_entries;
    QString m_error;
    bool m_readable = false;
    bool m_opened = false;
    bool m_indexed = false;
    std::promise<void> m_namesRead;
    std::shared_future<void> m_namesIn;
    std::jthread m_reader; // last, so it is joined before the rest goes
};
