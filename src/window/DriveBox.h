// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

// The drive selector: the mounted volumes (on Windows the drive letters). Inside a container the
// list may hold little, so the root folder is always offered.
class DriveBox final : public QComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DriveBox)

public:
    explicit DriveBox(QWidget *parent = nullptr);

    // The root of the chosen volume.
    QString drive() const;

    // Shows the volume that holds `folder`, without raising Change.
    void showDriveOf(const QString &folder);

    // Reads the mounted volumes again.
    void refresh();

signals:
    // The user chose a drive other than the one the folder tree is on.
    void Change();

private:
    void onActivated(int index);

    // The drive of the folder tree, as last given to showDriveOf. The combo box reports every
    // pick, also of the entry it already shows, and that is no change of drive. A drive picked
    // but not ready leaves the tree where it was, so picking it again tries again.
    QString m_treeDrive;
};
