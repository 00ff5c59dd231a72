// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/FolderTree.h"

#include "window/FolderRights.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>

FolderTree::FolderTree(QWidget *parent)
    : QTreeView(parent), m_icons(*style()), m_model(new QFileSystemModel(this)), m_path(QDir::currentPath())
{
    m_model->setIconProvider(&m_icons);
    m_model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    m_model->setReadOnly(true);
    m_model->setRootPath(QString());
    setModel(m_model);
    for (int column = 1; column < m_model->columnCount(); ++column)
        hideColumn(column);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A folder is opened by a double click or Enter; moving the highlight only selects, so going
    // down the tree with the arrow keys does not list every folder on the way.
    connect(this, &QAbstractItemView::activated, this, &FolderTree::onActivated);
    // The model reads folders in the background: once the folders on the way to the current one
    // are read, show it again, or it stays scrolled out of sight.
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this](const QString &loaded) {
        if (m_path == loaded || m_path.startsWith(QDir::cleanPath(loaded + QLatin1Char('/'))))
            showPath();
    });
    // Sorting what was read moves rows; keep the current folder in sight.
    connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] {
        if (currentIndex().isValid())
            scrollTo(currentIndex(), QAbstractItemView::PositionAtCenter);
    });
}

// The model keeps a pointer to the icons: it goes first.
FolderTree::~FolderTree()
{
    delete m_model;
}

void FolderTree::showEvent(QShowEvent *event)
{
    QTreeView::showEvent(event);
    showPath();
}

void FolderTree::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    if (currentIndex().isValid())
        scrollTo(currentIndex(), QAbstractItemView::PositionAtCenter);
}

bool FolderTree::setPath(const QString &folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        return false;
    if (!FolderRights::canSearch(info))
        return false;
    const QDir dir(info.absoluteFilePath());
    if (!dir.isReadable())
        return false;
    m_path = QDir::cleanPath(dir.absolutePath());
    if (isVisible())
        showPath();
    emit Change();
    return true;
}

bool FolderTree::open(const QString &folder)
{
    if (!folder.isEmpty() && QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) == m_path)
        return true;
    return setPath(folder);
}

void FolderTree::showPath()
{
    // Folders are read as they are shown, so a hidden tree is left alone until it shows.
    const QModelIndex index = m_model->index(m_path);
    if (!index.isValid())
        return;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        expand(parent);
    const QSignalBlocker blocker(selectionModel());
    setCurrentIndex(index);
    scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void FolderTree::onActivated(const QModelIndex &current)
{
    if (!current.isValid())
        return;
    const QString folder = QDir::cleanPath(m_model->filePath(current));
    if (folder == m_path)
        return;
    m_path = folder;
    emit Change();
}
