// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/Twips.h"

#include <QRect>
#include <QString>

#include <array>

// Where each control of FrmMain sits at design time, in twips, measured from the inside of its
// container: the form's client area or the frame it is in. The form places its controls from
// this table, and the resize code keeps from it whatever the layout does not move.
namespace Places {

enum class In { Form, Frame1, Frame2 };

struct Place
{
    const char16_t *name; // the control's objectName
    In in;
    int left;
    int top;
    int width;
    int height;
};

// The form's client area at design time.
inline constexpr int FormWidth = 9615;
inline constexpr int FormHeight = 7095;

// The form's controls, in the form's own order.
inline constexpr Place cmdTaal{u"cmdTaal", In::Form, 7800, 5640, 1695, 495};
inline constexpr Place cmdSelectie{u"cmdSelectie", In::Form, 7800, 5040, 1695, 495};
inline constexpr Place Frame1{u"Frame1", In::Form, 120, 3480, 2775, 3495};
inline constexpr Place lblWebsite{u"lblWebsite", In::Frame1, 165, 2640, 2490, 195};
inline constexpr Place lblEmail{u"lblEmail", In::Frame1, 195, 2880, 2460, 195};
inline constexpr Place lblVersion{u"lblVersion", In::Frame1, 120, 720, 1455, 255};
inline constexpr Place Label4{u"Label4", In::Frame1, 120, 3120, 2535, 255};
inline constexpr Place Label3{u"Label3", In::Frame1, 480, 480, 975, 375};
inline constexpr Place Label2{u"Label2", In::Frame1, 120, 120, 1095, 495};
inline constexpr Place imgLogo{u"imgLogo", In::Frame1, 600, 1080, 1500, 1500};
inline constexpr Place cmdConvertFiles{u"cmdConvertFiles", In::Form, 7800, 4200, 1695, 495};
inline constexpr Place Names{u"Names", In::Form, 3000, 2040, 6495, 1425};
inline constexpr Place cmdClose{u"cmdClose", In::Form, 7800, 6480, 1695, 495};
inline constexpr Place cmdConvert{u"cmdConvert", In::Form, 7800, 3600, 1695, 495};
inline constexpr Place List{u"List", In::Form, 3000, 120, 6495, 1860};
inline constexpr Place Filter{u"Filter", In::Form, 1080, 3120, 1815, 285};
inline constexpr Place Dir1{u"Dir1", In::Form, 120, 480, 2775, 2565};
inline constexpr Place Drive{u"Drive", In::Form, 120, 120, 2775, 315};
inline constexpr Place Frame2{u"Frame2", In::Form, 3000, 3840, 4695, 3015};
inline constexpr Place AantalTekensPost{u"AantalTekensPost", In::Frame2, 4080, 480, 495, 285};
inline constexpr Place chkUnderscores{u"chkUnderscores", In::Frame2, 120, 1920, 3975, 255};
inline constexpr Place chkSpaties{u"chkSpaties", In::Frame2, 120, 2160, 3975, 255};
inline constexpr Place ChkHoofdletter{u"ChkHoofdletter", In::Frame2, 120, 2400, 3975, 255};
inline constexpr Place ChkVoegteksttoePre{u"ChkVoegteksttoePre", In::Frame2, 120, 720, 3975, 255};
inline constexpr Place TekstPre{u"TekstPre", In::Frame2, 360, 960, 3495, 285};
inline constexpr Place ChkTekstPost{u"ChkTekstPost", In::Frame2, 120, 1320, 3975, 255};
inline constexpr Place TekstPost{u"TekstPost", In::Frame2, 360, 1560, 3495, 285};
inline constexpr Place ChkVerwijderPre{u"ChkVerwijderPre", In::Frame2, 120, 240, 3975, 255};
inline constexpr Place AantTekensPre{u"AantTekensPre", In::Frame2, 4080, 240, 495, 285};
inline constexpr Place ChkAantalTekensPost{u"ChkAantalTekensPost", In::Frame2, 120, 480, 3975, 255};
inline constexpr Place ChkRemDblSpaces{u"ChkRemDblSpaces", In::Frame2, 120, 2640, 3975, 255};
inline constexpr Place lblFileType{u"lblFileType", In::Form, 120, 3120, 855, 255};
// Added to the drawn form: the undo button, in the free corner of the rules frame.
inline constexpr Place cmdUndo{u"cmdUndo", In::Frame2, 4125, 2400, 495, 495};
// and above it, the button that opens and closes the frame of the rules added since.
inline constexpr Place cmdMoreRules{u"cmdMoreRules", In::Frame2, 4125, 1800, 495, 495};

inline constexpr std::array all{cmdTaal,
                                cmdSelectie,
                                Frame1,
                                lblWebsite,
                                lblEmail,
                                lblVersion,
                                Label4,
                                Label3,
                                Label2,
                                imgLogo,
                                cmdConvertFiles,
                                Names,
                                cmdClose,
                                cmdConvert,
                                List,
                                Filter,
                                Dir1,
                                Drive,
                                Frame2,
                                AantalTekensPost,
                                chkUnderscores,
                                chkSpaties,
                                ChkHoofdletter,
                                ChkVoegteksttoePre,
                                TekstPre,
                                ChkTekstPost,
                                TekstPost,
                                ChkVerwijderPre,
                                AantTekensPre,
                                ChkAantalTekensPost,
                                ChkRemDblSpaces,
                                lblFileType,
                                cmdUndo,
                                cmdMoreRules};

// The frame of the rules added to the drawn form, made when it is first opened: under the rules
// frame, as wide as the lists. Its rule rows are laid out by the rules panel; under them come the
// line that says why the rules cannot run and the row of saved rule sets, placed from the rows'
// end (`rowsBottom`) in twips inside the frame.
namespace MoreRules {
inline constexpr int Gap = 60; // between the rules frame and this one
inline constexpr int Left = Frame2.left;
inline constexpr int Width = List.width;
inline constexpr int ProblemTop = 15;     // below the rows
inline constexpr int ProblemHeight = 255; // one line
inline constexpr int SetsTop = 300;       // below the rows
inline constexpr int SetsHeight = 315;
inline constexpr int BottomMargin = 120;
inline constexpr int Height(int rowsBottom)
{
    return rowsBottom + SetsTop + SetsHeight + BottomMargin;
}
// The row of saved sets: left and width of each control.
inline constexpr int lblRuleSets[] = {120, 855};
inline constexpr int cboRuleSets[] = {1020, 2655};
inline constexpr int cmdSaveRules[] = {3735, 1260};
inline constexpr int cmdDeleteRules[] = {5055, 1320};
} // namespace MoreRules

// The place in logical pixels.
inline QRect rect(const Place &p)
{
    return Twips::rect(p.left, p.top, p.width, p.height);
}

// Names a control after its place and puts it there.
template <typename W> W *place(W *widget, const Place &p)
{
    widget->setObjectName(QString::fromUtf16(p.name));
    widget->setGeometry(rect(p));
    return widget;
}

} // namespace Places
