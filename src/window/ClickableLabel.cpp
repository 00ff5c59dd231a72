// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ClickableLabel.h"

#include <QMouseEvent>

// Turns a left-button release within the label into clicked().
ClickableLabel::ClickableLabel(QWidget *parent) : QLabel(parent) {}

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // A press dragged off the label still releases here, so the position decides.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
