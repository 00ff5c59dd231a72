// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/FolderIcons.h"

#include <QTreeView>

class QFileSystemModel;

// The folder tree: folders only, with a current folder that the program can set. The user opening
// a folder in it, or the program setting one, raises Change.
class FolderTree final : public QTreeView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderTree)

public:
    explicit FolderTree(QWidget *parent = nullptr);
    ~FolderTree() override;

    QString path() const { return m_path; }

    // Makes `folder` the current folder and raises Change. A text that names no folder that can
    // be opened changes nothing and returns false.
    bool setPath(const QString &folder);

    // Opens `folder` as the user does with a double click: the folder shown already is not
    // opened again. Returns false when it cannot be opened.
    bool open(const QString &folder);

signals:
    void Change();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onActivated(const QModelIndex &current);
    void showPath();

    FolderIcons m_icons;
    QFileSystemModel *m_model = nullptr;
    QString m_path;
};
