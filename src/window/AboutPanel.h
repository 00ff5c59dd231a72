// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lang/Texts.h"

#include <QGroupBox>

class ClickableLabel;
class QLabel;

// The about panel: the logo, the version label and the maker's links. Its labels carry their drawn
// names (Label2, Label3, lblVersion, imgLogo, lblWebsite, lblEmail, Label4).
class AboutPanel final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutPanel)

public:
    explicit AboutPanel(QWidget *parent);

    // The version label in `language`.
    void setLanguage(Language language);
    // The logo's red, made to read on the panel's background.
    void setLogoColour(const QColor &colour);

    QString website() const;
    QString email() const;

signals:
    void imgLogoClicked();
    void lblWebsiteClicked();
    void lblEmailClicked();

private:
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *lblVersion = nullptr;
    ClickableLabel *imgLogo = nullptr;
    ClickableLabel *lblWebsite = nullptr;
    ClickableLabel *lblEmail = nullptr;
    QLabel *Label4 = nullptr;
};
