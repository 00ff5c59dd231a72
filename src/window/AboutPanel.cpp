// SPDX-License-Identifier: GPL-3.0-or-later
// The about panel: the logo, the version label and the maker's links.

#include "window/ClickableLabel.h"
#include "window/FrmMain.h"
#include "window/Places.h"

#include <QCursor>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QUrl>

namespace {

QCursor handCursor()
{
    const QPixmap picture(QStringLiteral(":/cursors/hand.png"));
    if (picture.isNull())
        return QCursor(Qt::PointingHandCursor);
    return QCursor(picture, 11, 5);
}

} // namespace

void FrmMain::createFrame1()
{
    Frame1 = place(new QGroupBox(this), Places::Frame1);
    const QCursor hand = handCursor();

    lblWebsite = place(new ClickableLabel(Frame1), Places::lblWebsite);
    lblWebsite->setText(QString::fromUtf8(VELMORA_WEBSITE));
    lblWebsite->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblWebsite->setCursor(hand);

    lblEmail = place(new ClickableLabel(Frame1), Places::lblEmail);
    lblEmail->setText(QString::fromUtf8(VELMORA_EMAIL));
    lblEmail->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblEmail->setCursor(hand);

    lblVersion =
        place(new QLabel(text(Text::VersionPrefix) + QStringLiteral("#.# rev ####"), Frame1), Places::lblVersion);
    lblVersion->setAttribute(Qt::WA_TranslucentBackground);

    Label4 = place(new QLabel(QString::fromUtf8(VELMORA_NOTICE), Frame1), Places::Label4);
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The logo text: the first part large, the rest small and red over its lower right.
    Label2 = place(new QLabel(QStringLiteral("Vel"), Frame1), Places::Label2);
    QFont large(QStringLiteral("MS Sans Serif"));
    large.setStyleHint(QFont::SansSerif);
    large.setPointSizeF(24);
    large.setBold(true);
    Label2->setFont(large);

    Label3 = place(new QLabel(QStringLiteral("mora"), Frame1), Places::Label3);
    QFont small(QStringLiteral("Comic Sans MS"));
    small.setStyleHint(QFont::Cursive);
    small.setPointSizeF(11.25);
    small.setBold(true);
    Label3->setFont(small);
    // Its red is set with the other colours that follow the palette (applyPaletteColours).
    Label3->setAttribute(Qt::WA_TranslucentBackground);
    Label3->raise();

    imgLogo = place(new ClickableLabel(Frame1), Places::imgLogo);
    imgLogo->setPixmap(QPixmap(QStringLiteral(":/images/logo.png")));
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setFrameShape(QFrame::Box);
    imgLogo->setLineWidth(1);
    imgLogo->setCursor(hand);
}

void FrmMain::imgLogo_Click()
{
    lblWebsite_Click();
}

void FrmMain::lblWebsite_Click()
{
    // The address as shown, with a "/" after it; a bare host name gets a web scheme. The result
    // is not acted on: a click with no browser set up does nothing visible.
    if (m_openUrl)
        m_openUrl(QUrl::fromUserInput(lblWebsite->text() + QLatin1Char('/')));
}

void FrmMain::lblEmail_Click()
{
    if (m_openUrl)
        m_openUrl(QUrl(QStringLiteral("mailto:") + lblEmail->text()));
}
