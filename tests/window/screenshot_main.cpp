// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the real window in English on a folder, with a preview, and saves what the X server
// shows of it. Used by scripts/screenshot.sh under Xvfb; not a test.
//
// Usage: velmora_screenshot FOLDER OUTPUT.png

#include "window/FrmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmora_screenshot FOLDER OUTPUT.png\n");
        return 2;
    }
    QTemporaryDir home;
    QSettings settings(home.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    FrmMain w(settings, JournalStore{home.filePath(QStringLiteral("journals"))});
    w.Form_Load(QString::fromLocal8Bit(argv[1]));
    w.move(0, 0);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return 1;
    if (!QTest::qWaitFor([&w] { return !w.isLooking(); }, 20000))
        return 1;

    w.findChild<QCheckBox *>(QStringLiteral("ChkVerwijderPre"))->setChecked(true);
    w.findChild<QLineEdit *>(QStringLiteral("AantTekensPre"))->setText(QStringLiteral("3"));
    w.findChild<QCheckBox *>(QStringLiteral("chkUnderscores"))->setChecked(true);
    w.findChild<QCheckBox *>(QStringLiteral("chkSpaties"))->setChecked(true);
    w.findChild<QCheckBox *>(QStringLiteral("ChkHoofdletter"))->setChecked(true);
    w.findChild<QCheckBox *>(QStringLiteral("ChkRemDblSpaces"))->setChecked(true);
    QSignalSpy checked(&w, &FrmMain::previewChecked);
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdConvert")), Qt::LeftButton);
    checked.wait(5000);
    QTest::qWait(500); // let the folder tree finish reading

    const QRect frame = w.frameGeometry();
    const QPixmap shot = w.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (!shot.save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "cannot save %s\n", argv[2]);
        return 1;
    }
    return 0;
}
