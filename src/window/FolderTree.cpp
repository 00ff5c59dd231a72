#include "window/FolderTree.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>

FolderTree::FolderTree(QWidget *parent)
    : QTreeView(parent)
    , m_model(new QFileSystemModel(this))
    , m_path(QDir::currentPath())
{
    m_model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    m_model->setReadOnly(true);
    m_model->setRootPath(QString());
    setModel(m_model);
    for (int column = 1; column < m_model->columnCount(); ++column)
        hideColumn(column);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &FolderTree::onCurrentChanged);
    showPath();
}

bool FolderTree::setPath(const QString &folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir() || !info.isExecutable())
        return false;
    const QDir dir(info.absoluteFilePath());
    if (!dir.isReadable())
        return false;
    m_path = QDir::cleanPath(dir.absolutePath());
    showPath();
    emit Change();
    return true;
}

void FolderTree::showPath()
{
    const QModelIndex index = m_model->index(m_path);
    if (!index.isValid())
        return;
    const QSignalBlocker blocker(selectionModel());
    setCurrentIndex(index);
    scrollTo(index);
}

void FolderTree::onCurrentChanged(const QModelIndex &current)
{
    if (!current.isValid())
        return;
    const QString folder = QDir::cleanPath(m_model->filePath(current));
    if (folder == m_path)
        return;
    m_path = folder;
    emit Change();
}
