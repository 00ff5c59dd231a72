// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/DriveBox.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QDir>
#include <QStorageInfo>

namespace {

// What a screen reader is told of the drive box. Qt's own combo box gives its value as its name
// on some systems and leaves the name to a label beside it; the drive box has no label, so its
// name says what it is, and the drive it shows is its value.
class DriveBoxAccessible final : public QAccessibleWidget
{
public:
    explicit DriveBoxAccessible(DriveBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            // Without an accessible name set on the box, the name falls back to the shown drive,
            // so it is not empty while a drive is shown.
            return box()->accessibleName().isEmpty() ? box()->currentText() : box()->accessibleName();
        case QAccessible::Value:
            return box()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    // The list that drops down.
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == box()->view() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override
    {
        if (name == showMenuAction())
            box()->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    // The cast holds because the constructor accepts nothing but a DriveBox.
    DriveBox *box() const { return static_cast<DriveBox *>(widget()); }
};

// Qt offers a factory each object that needs an accessible interface. Null leaves the object to
// other factories or to Qt's own.
QAccessibleInterface *driveBoxAccessible(const QString &className, QObject *object)
{
    if (className == u"DriveBox" && object && object->isWidgetType())
        return new DriveBoxAccessible(static_cast<DriveBox *>(object));
    return nullptr;
}

} // namespace

DriveBox::DriveBox(QWidget *parent) : QComboBox(parent)
{
    // A function-local static is initialised once per process, however many boxes are made.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(driveBoxAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
    refresh();
    // After the first fill the current entry is the first one, the root folder, so picking it
    // raises no Change until showDriveOf names another drive.
    m_treeDrive = drive();
    connect(this, &QComboBox::activated, this, &DriveBox::onActivated);
}

void DriveBox::onActivated(int index)
{
    const QString picked = itemData(index).toString();
    if (picked != m_treeDrive)
        emit Change();
}

void DriveBox::refresh()
{
    // Clearing and refilling moves the current index several times; listeners must not take that
    // for a choice.
    const QSignalBlocker blocker(this);
    // Read before clear(), which would leave nothing to restore below.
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
    // If the former drive is gone, the first entry stays current, as a combo box selects the first
    // item added to it when empty.
    if (index >= 0)
        setCurrentIndex(index);
}

QString DriveBox::drive() const
{
    return currentData().toString();
}

void DriveBox::showDriveOf(const QString &folder)
{
    const QString root = QStorageInfo(folder).rootPath();
    // Set even when the root is not in the list. For a folder on no valid volume it is empty, so
    // the next pick of any drive differs from it and raises Change.
    m_treeDrive = root;
    int index = findData(root);
    if (index < 0 && !root.isEmpty()) {
        // A volume mounted since the last fill is missing from the list, so it is read once more;
        // if the root is still absent, the box keeps its entry.
        refresh();
        index = findData(root);
    }
    if (index >= 0) {
        const QSignalBlocker blocker(this);
        setCurrentIndex(index);
    }
}
