// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/FolderIcons.h"

#include <QFileInfo>
#include <QStyle>

// Serves icon requests from three icons fetched at construction, so showing another style's icons
// takes a new object.
FolderIcons::FolderIcons(const QStyle &style)
    : m_folder(style.standardIcon(QStyle::SP_DirIcon)), m_drive(style.standardIcon(QStyle::SP_DriveHDIcon)),
      m_file(style.standardIcon(QStyle::SP_FileIcon))
{
}

QIcon FolderIcons::icon(IconType type) const
{
    switch (type) {
    case Drive:
        return m_drive;
    case File:
        return m_file;
    default: // the tree shows folders and drives only
        return m_folder;
    }
}

QIcon FolderIcons::icon(const QFileInfo &info) const
{
    // A root is a directory too, so this test must come first: "/" would otherwise get the folder
    // icon.
    if (info.isRoot())
        return m_drive;
    return info.isDir() ? m_folder : m_file;
}

QString FolderIcons::type(const QFileInfo &info) const
{
    // isDir() follows links, so a link to a folder still gets a type.
    return info.isDir() ? QAbstractFileIconProvider::type(info) : QString();
}
