// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/FrmMenu.h"

#include "window/Twips.h"

#include "lang/Texts.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

FrmMenu::FrmMenu(QWidget *owner) : QWidget(owner)
{
    // A hidden part of the window rather than a window of its own: it is never shown, and the
    // program ends when its one window closes. Its caption, icon and size are those it was drawn
    // with.
    setObjectName(QStringLiteral("frmMenu"));
    setWindowTitle(QStringLiteral("Form1"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/velmora-32.png")));
    resize(Twips::toPixels(4680), Twips::toPixels(3195));
    hide();

    // The design-time captions are Dutch, whatever the window shows when the form is created;
    // Taal replaces the item captions.
    auto dutch = [](Text key) { return Tr(Language::Nl, key); };
    MenuSelectie = new QMenu(dutch(Text::MenuSelectie), this);
    MenuSelectie->setObjectName(QStringLiteral("MenuSelectie"));
    for (const Text caption : {Text::mnuSelectie0, Text::mnuSelectie1, Text::mnuSelectie2}) {
        QAction *item = MenuSelectie->addAction(dutch(caption));
        item->setObjectName(QStringLiteral("mnuSelectie"));
        mnuSelectie.append(item);
    }

    MenuTaal = new QMenu(dutch(Text::MenuTaal), this);
    MenuTaal->setObjectName(QStringLiteral("MenuTaal"));
    for (const Text caption : {Text::mnuTaal0, Text::mnuTaal1}) {
        QAction *item = MenuTaal->addAction(dutch(caption));
        item->setObjectName(QStringLiteral("mnuTaal"));
        mnuTaal.append(item);
    }
}
