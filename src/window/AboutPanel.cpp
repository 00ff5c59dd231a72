// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/AboutPanel.h"

#include "window/ClickableLabel.h"
#include "window/Places.h"

#include <QCursor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPixmap>

namespace {

QCursor handCursor()
{
    const QPixmap picture(QStringLiteral(":/cursors/hand.png"));
    if (picture.isNull())
        return QCursor(Qt::PointingHandCursor);
    return QCursor(picture, 11, 5);
}

} // namespace

AboutPanel::AboutPanel(QWidget *parent) : QGroupBox(parent)
{
    const QCursor hand = handCursor();

    lblWebsite = Places::place(new ClickableLabel(this), Places::lblWebsite);
    lblWebsite->setText(QString::fromUtf8(VELMORA_WEBSITE));
    lblWebsite->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblWebsite->setCursor(hand);

    lblEmail = Places::place(new ClickableLabel(this), Places::lblEmail);
    lblEmail->setText(QString::fromUtf8(VELMORA_EMAIL));
    lblEmail->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblEmail->setCursor(hand);

    // The design-time text is Dutch, with a placeholder for the version.
    lblVersion = Places::place(new QLabel(Tr(Language::Nl, Text::VersionPrefix) + QStringLiteral("#.# rev ####"), this),
                               Places::lblVersion);
    lblVersion->setAttribute(Qt::WA_TranslucentBackground);

    Label4 = Places::place(new QLabel(QString::fromUtf8(VELMORA_NOTICE), this), Places::Label4);
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The logo text: the first part large, the rest small and red over its lower right.
    Label2 = Places::place(new QLabel(QStringLiteral("Vel"), this), Places::Label2);
    QFont large(QStringLiteral("MS Sans Serif"));
    large.setStyleHint(QFont::SansSerif);
    large.setPointSizeF(24);
    large.setBold(true);
    Label2->setFont(large);

    Label3 = Places::place(new QLabel(QStringLiteral("mora"), this), Places::Label3);
    QFont small(QStringLiteral("Comic Sans MS"));
    small.setStyleHint(QFont::Cursive);
    small.setPointSizeF(11.25);
    small.setBold(true);
    Label3->setFont(small);
    // Its red follows the palette (setLogoColour).
    Label3->setAttribute(Qt::WA_TranslucentBackground);
    Label3->raise();

    imgLogo = Places::place(new ClickableLabel(this), Places::imgLogo);
    imgLogo->setPixmap(QPixmap(QStringLiteral(":/images/logo.png")));
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setFrameShape(QFrame::Box);
    imgLogo->setLineWidth(1);
    imgLogo->setCursor(hand);

    for (QLabel *label : {Label2, Label3, lblVersion, Label4})
        label->setFocusPolicy(Qt::NoFocus);
    connect(imgLogo, &ClickableLabel::clicked, this, &AboutPanel::imgLogoClicked);
    connect(lblWebsite, &ClickableLabel::clicked, this, &AboutPanel::lblWebsiteClicked);
    connect(lblEmail, &ClickableLabel::clicked, this, &AboutPanel::lblEmailClicked);
}

void AboutPanel::setLanguage(Language language)
{
    lblVersion->setText(VersionLabel(language, VELMORA_VERSION_MAJOR, VELMORA_VERSION_MINOR, VELMORA_VERSION_REVISION));
    // The label is transparent over an empty part of the panel: let it grow rather than cut
    // the revision off where the font runs wider than the form was drawn for.
    lblVersion->resize(std::max(Twips::toPixels(Places::lblVersion.width), lblVersion->sizeHint().width()),
                       lblVersion->height());
}

void AboutPanel::setLogoColour(const QColor &colour)
{
    QPalette logo; // only the text colour is its own; the rest follows the window
    logo.setColor(QPalette::WindowText, colour);
    Label3->setPalette(logo);
}

QString AboutPanel::website() const
{
    return lblWebsite->text();
}

QString AboutPanel::email() const
{
    return lblEmail->text();
}
