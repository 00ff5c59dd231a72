// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractFileIconProvider>
#include <QIcon>

class QStyle;

// The folder tree's icons: the style's own folder and drive icons, taken once. The tree's model
// asks for an icon for every entry of every folder it reads (files too, though it shows none), and
// reads a watched folder again each time anything in it changes. Asked of the icon theme, each of
// those is a search through the theme's folders on disk (over a thousand failed look-ups where
// there is no theme), which kept an idle window busy while a build filled and emptied /tmp.
class FolderIcons final : public QAbstractFileIconProvider
{
public:
    explicit FolderIcons(const QStyle &style);

    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo &info) const override;
    // Asked for every entry as well: a file's type would be looked up in the MIME database, which
    // reads the start of the file. The tree shows no file, nor any type.
    QString type(const QFileInfo &info) const override;

private:
    QIcon m_folder;
    QIcon m_drive;
    QIcon m_file;
};
