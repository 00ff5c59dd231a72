// SPDX-License-Identifier: GPL-3.0-or-later
// Not a test itself: tst_folderreads runs this under strace and counts how often the window reads
// the folder. It opens the window on FOLDER and then, as ACTION says, does nothing more ("load"),
// clicks Example and waits for its check ("example"), or turns a rule on and clicks Convert and
// waits for the batch ("convert"). Journals and settings go to HOME. It prints its process id,
// which is also its GUI thread's, so the counter can tell that thread's calls from the others'.
//   folder_reads HOME FOLDER load|example|convert

#include "PresetDialogs.h"
#include "window/FrmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fputs("usage: folder_reads HOME FOLDER load|example|convert\n", stderr);
        return 2;
    }
    std::printf("%lld\n", static_cast<long long>(QCoreApplication::applicationPid()));
    std::fflush(stdout);
    const QString home = args.at(1);
    const QString action = args.at(3);
    QSettings settings(home + QStringLiteral("/settings.ini"), QSettings::IniFormat);
    PresetDialogs dialogs;
    FrmMain frm(settings, JournalStore{home + QStringLiteral("/journals")});
    frm.setDialogs(&dialogs);
    frm.Form_Load(args.at(2));
    frm.show();
    // The listing arrives from beside the window.
    if (!QTest::qWaitFor([&frm] { return !frm.isLooking(); }, 20000))
        return 3;
    QCoreApplication::processEvents();

    if (action == QStringLiteral("example")) {
        QSignalSpy checked(&frm, &FrmMain::previewChecked);
        frm.findChild<QCheckBox *>(QStringLiteral("ChkHoofdletter"))->setChecked(true);
        QTest::mouseClick(frm.findChild<QPushButton *>(QStringLiteral("cmdConvert")), Qt::LeftButton);
        if (checked.isEmpty() && !checked.wait(20000))
            return 3;
    } else if (action == QStringLiteral("convert")) {
        QSignalSpy finished(&frm, &FrmMain::batchFinished);
        frm.findChild<QCheckBox *>(QStringLiteral("ChkHoofdletter"))->setChecked(true);
        QTest::mouseClick(frm.findChild<QPushButton *>(QStringLiteral("cmdConvertFiles")), Qt::LeftButton);
        if (finished.isEmpty() && !finished.wait(20000))
            return 3;
    } else if (action != QStringLiteral("load")) {
        return 2;
    }
    QCoreApplication::processEvents();
    return 0;
}
