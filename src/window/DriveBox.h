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
    // The user chose another drive than the one shown.
    void Change();

private:
    void onActivated(int index);

    // The drive shown before the user's last pick: the combo box reports a pick even when the
    // user takes the entry it already shows, which is no change of drive.
    QString m_shown;
};
