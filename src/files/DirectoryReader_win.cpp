// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/DirectoryReader.h"

#include "files/FileName.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <windows.h>

// On Windows every name is valid UTF-16, so QDir sees them all; hidden and system files are left
// out as the platform's own search leaves them out.
bool ReadPlainFileNames(const QString &folder, QList<QByteArray> &names, QString &error)
{
    const QDir dir(folder);
    if (!dir.exists() || !dir.isReadable()) {
        // The system's words, in its language, as the other systems give them.
        error = qt_error_string(dir.exists() ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
        return false;
    }
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext()) {
        it.next();
        names.append(FileName::encode(it.fileName()));
    }
    return true;
}
