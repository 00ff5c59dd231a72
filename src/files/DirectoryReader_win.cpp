// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/DirectoryReader.h"

#include "files/FileName.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

// On Windows every name is valid UTF-16, so QDir sees them all; hidden and system files are left
// out as the platform's own search leaves them out.
bool ReadPlainFileNames(const QString &folder, QList<QByteArray> &names, QString &error)
{
    const QDir dir(folder);
    if (!dir.exists() || !dir.isReadable()) {
        error = QStringLiteral("The folder does not exist or cannot be read.");
        return false;
    }
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext()) {
        it.next();
        names.append(FileName::encode(it.fileName()));
    }
    return true;
}
