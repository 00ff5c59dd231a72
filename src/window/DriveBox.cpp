#include "window/DriveBox.h"

#include <QDir>
#include <QStorageInfo>

DriveBox::DriveBox(QWidget *parent) : QComboBox(parent)
{
    refresh();
    m_shown = drive();
    connect(this, &QComboBox::activated, this, &DriveBox::onActivated);
}

void DriveBox::onActivated(int index)
{
    const QString picked = itemData(index).toString();
    if (picked == m_shown)
        return;
    m_shown = picked;
    emit Change();
}

void DriveBox::refresh()
{
    const QSignalBlocker blocker(this);
    const QString current = drive();
    clear();
    QStringList roots{QDir::rootPath()};
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots.append(volume.rootPath());
    }
    for (const QString &root : roots)
        addItem(QDir::toNativeSeparators(root), root);
    const int index = findData(current);
    if (index >= 0)
        setCurrentIndex(index);
    m_shown = drive();
}

QString DriveBox::drive() const
{
    return currentData().toString();
}

void DriveBox::showDriveOf(const QString &folder)
{
    const QString root = QStorageInfo(folder).rootPath();
    int index = findData(root);
    if (index < 0 && !root.isEmpty()) {
        refresh();
        index = findData(root);
    }
    if (index >= 0) {
        const QSignalBlocker blocker(this);
        setCurrentIndex(index);
        m_shown = drive();
    }
}
