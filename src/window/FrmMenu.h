// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QMenu;

// The hidden form that holds the two popup menus, a part of the window that owns it. It is created
// on first use and never shown. Each menu's items form an array; the owner connects each item to
// one handler taking its index.
class FrmMenu final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmMenu)

public:
    explicit FrmMenu(QWidget *owner);

    QMenu *MenuSelectie = nullptr;
    QMenu *MenuTaal = nullptr;
    QList<QAction *> mnuSelectie; // 0 All, 1 None, 2 Invert
    QList<QAction *> mnuTaal;     // 0 English, 1 Dutch
};
