// SPDX-License-Identifier: GPL-3.0-or-later
// The folder tree of the real window: where its icons come from.

#include "WindowFixture.h"

#include "window/FolderTree.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QIcon>
#include <QImage>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

namespace {

QImage picture(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TstFolderTree final : public QObject
{
    Q_OBJECT

private slots:
    void foldersAskNoIconTheme();
};

// The tree's model wants an icon for every entry of a folder it reads, again whenever the folder
// changes. Asked of the icon theme, each one is a search of the theme's folders on disk; the tree
// takes the style's folder icon once instead. A theme set once the window is up, whose folder icon
// is plain red, shows whether the tree still asks: it would get red folders.
void TstFolderTree::foldersAskNoIconTheme()
{
    QTemporaryDir root;
    const QDir top(root.path());
    QVERIFY(top.mkpath(QStringLiteral("icons/red/16x16/places")));
    QVERIFY(top.mkpath(QStringLiteral("music/live")));
    QFile index(top.filePath(QStringLiteral("icons/red/index.theme")));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=red\nDirectories=16x16/places\n\n[16x16/places]\nSize=16\nType=Fixed\n");
    index.close();
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(top.filePath(QStringLiteral("icons/red/16x16/places/folder.png"))));

    Window w;
    const QImage styleFolder = picture(w.Dir1()->style()->standardIcon(QStyle::SP_DirIcon));
    QVERIFY(styleFolder != red);

    const QString themeName = QIcon::themeName();
    const QStringList themePaths = QIcon::themeSearchPaths();
    const auto restoreTheme = qScopeGuard([&] {
        QIcon::setThemeSearchPaths(themePaths);
        QIcon::setThemeName(themeName);
    });
    QIcon::setThemeSearchPaths({top.filePath(QStringLiteral("icons"))});
    QIcon::setThemeName(QStringLiteral("red"));
    QCOMPARE(picture(QIcon::fromTheme(QStringLiteral("folder"))), red); // the theme answers whoever asks

    auto *model = qobject_cast<QFileSystemModel *>(w.Dir1()->model());
    QVERIFY(model);
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    w.load(top.filePath(QStringLiteral("music")));
    w.frm->show();
    // The tree reads the folders on the way to the one shown, and the one shown.
    QTRY_VERIFY_WITH_TIMEOUT(loaded.contains(QVariantList{root.path()}), 10000);
    for (const QString &folder : {QStringLiteral("icons"), QStringLiteral("music")}) {
        const QModelIndex shown = model->index(top.filePath(folder));
        QVERIFY2(shown.isValid(), qPrintable(folder));
        const QImage icon = picture(model->data(shown, Qt::DecorationRole).value<QIcon>());
        QVERIFY2(icon != red, qPrintable(folder + QStringLiteral(": the theme's folder icon")));
        QVERIFY2(icon == styleFolder, qPrintable(folder));
    }
}

QTEST_MAIN(TstFolderTree)
#include "tst_foldertree.moc"
