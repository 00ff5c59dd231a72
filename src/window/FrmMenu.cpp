// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/FrmMenu.h"

#include "window/Twips.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

FrmMenu::FrmMenu(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmMenu"));
    setWindowTitle(QStringLiteral("Form1"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/velmora-32.png")));
    resize(Twips::toPixels(4680), Twips::toPixels(3195));
    setAttribute(Qt::WA_DontShowOnScreen);

    // The design-time captions are Dutch; Taal replaces the item captions.
    MenuSelectie = new QMenu(QStringLiteral("Selectie"), this);
    MenuSelectie->setObjectName(QStringLiteral("MenuSelectie"));
    for (const char16_t *caption : {u"Alles", u"Niets", u"Omdraaien"}) {
        QAction *item = MenuSelectie->addAction(QString::fromUtf16(caption));
        item->setObjectName(QStringLiteral("mnuSelectie"));
        mnuSelectie.append(item);
    }

    MenuTaal = new QMenu(QStringLiteral("Taal"), this);
    MenuTaal->setObjectName(QStringLiteral("MenuTaal"));
    for (const char16_t *caption : {u"Engels", u"Nederlands"}) {
        QAction *item = MenuTaal->addAction(QString::fromUtf16(caption));
        item->setObjectName(QStringLiteral("mnuTaal"));
        mnuTaal.append(item);
    }
}
