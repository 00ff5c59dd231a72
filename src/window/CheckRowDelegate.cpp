// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/CheckRowDelegate.h"

#include <QMouseEvent>

CheckRowDelegate::CheckRowDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

bool CheckRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
            return false;
        const bool checked = index.data(Qt::CheckStateRole).value<Qt::CheckState>() != Qt::Unchecked;
        return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    case QEvent::MouseButtonDblClick:
        // The press and release of a double click already toggled the row twice; nothing more.
        return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    default:
        // The space key toggles as the view's own check boxes do.
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
}
