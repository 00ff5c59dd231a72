// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real FrmMain for a test: its settings and rename journals kept in a temporary folder of
// their own, and every dialog answered in advance.

#include "PresetDialogs.h"

#include "files/FileList.h"
#include "files/rename/Journal.h"
#include "window/AboutPanel.h"
#include "window/DriveBox.h"
#include "window/FolderModel.h"
#include "window/FolderTree.h"
#include "window/FrmMain.h"
#include "window/RulesPanel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <memory>

// The plain files in a folder, sorted by name.
inline QStringList filesOnDisk(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

inline void touch(const QString &folder, const QStringList &names)
{
    for (const QString &name : names) {
        QFile file(QDir(folder).filePath(name));
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(name));
    }
}

// The window with its own settings file and journal folder, and the dialogs preset.
struct Window
{
    explicit Window(const QString &storedLanguage = QString())
    {
        settings = std::make_unique<QSettings>(home.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        if (!storedLanguage.isNull())
            settings->setValue(QStringLiteral("Options/Lang"), storedLanguage);
        open();
    }

    void open()
    {
        frm = std::make_unique<FrmMain>(*settings, JournalStore{home.filePath(QStringLiteral("journals"))});
        frm->setDialogs(&dialogs);
        frm->setUrlOpener([this](const QUrl &url) {
            opened.append(url);
            return false;
        });
    }

    QString stored() const { return settings->value(QStringLiteral("Options/Lang")).toString(); }

    // A control of the form, by its name.
    template <typename W = QWidget> W *control(const char *name) const
    {
        return frm->findChild<W *>(QLatin1StringView(name));
    }
    // The form's controls, by their names on the form.
    DriveBox *Drive() const { return control<DriveBox>("Drive"); }
    FolderTree *Dir1() const { return control<FolderTree>("Dir1"); }
    QLabel *lblFileType() const { return control<QLabel>("lblFileType"); }
    QLineEdit *Filter() const { return control<QLineEdit>("Filter"); }
    QListView *List() const { return control<QListView>("List"); }
    QListView *Names() const { return control<QListView>("Names"); }
    QPushButton *cmdConvert() const { return control<QPushButton>("cmdConvert"); }
    QPushButton *cmdConvertFiles() const { return control<QPushButton>("cmdConvertFiles"); }
    QPushButton *cmdSelectie() const { return control<QPushButton>("cmdSelectie"); }
    QPushButton *cmdTaal() const { return control<QPushButton>("cmdTaal"); }
    QPushButton *cmdClose() const { return control<QPushButton>("cmdClose"); }
    AboutPanel *Frame1() const { return control<AboutPanel>("Frame1"); }
    RulesPanel *Frame2() const { return control<RulesPanel>("Frame2"); }
    QToolButton *cmdUndo() const { return control<QToolButton>("cmdUndo"); }
    QProgressBar *prgBatch() const { return control<QProgressBar>("prgBatch"); }

    // A rule's check box or field in the rules frame, by its name on the form.
    QCheckBox *box(const char *name) const { return Frame2()->findChild<QCheckBox *>(QLatin1StringView(name)); }
    QLineEdit *field(const char *name) const { return Frame2()->findChild<QLineEdit *>(QLatin1StringView(name)); }

    // Startup, until the folder is listed and its journal looked at: both happen beside the window.
    void load(const QString &commandLine)
    {
        frm->Form_Load(commandLine);
        settle();
    }

    // Waits until the window is done listing the folder or looking at its journal.
    void settle() const
    {
        QVERIFY(QTest::qWaitFor([this] { return !frm->isLooking(); }, 10000));
    }

    // The list as shown once the window has listed the folder.
    QStringList listed() const
    {
        settle();
        QStringList names;
        for (const FileEntry &entry : frm->folderModel()->files())
            names.append(entry.name());
        return names;
    }

    QList<bool> checks() const
    {
        settle();
        QList<bool> marks;
        for (const FileEntry &entry : frm->folderModel()->files())
            marks.append(entry.checked);
        return marks;
    }

    void uncheck(const QString &name)
    {
        const qsizetype row = listed().indexOf(name);
        QVERIFY2(row >= 0, qPrintable(name));
        FolderModel *model = frm->folderModel();
        model->setData(model->index(static_cast<int>(row), FolderModel::ListColumn), Qt::Unchecked, Qt::CheckStateRole);
    }

    bool convertAndWait(QAbstractButton *button)
    {
        QSignalSpy finished(frm.get(), &FrmMain::batchFinished);
        QTest::mouseClick(button, Qt::LeftButton);
        return !finished.isEmpty() || finished.wait(10000);
    }

    QTemporaryDir home;
    std::unique_ptr<QSettings> settings;
    PresetDialogs dialogs;
    QList<QUrl> opened;
    std::unique_ptr<FrmMain> frm;
};
