// SPDX-License-Identifier: GPL-3.0-or-later
// The plan of a batch across a tree, checked against real trees made in the test: folders made or
// found whatever their case, and every path that is taken, blocked or shared refused.
#include "TaggedFiles.h"
#include "files/FolderJob.h"
#include "files/tree/PlanTree.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <QProcess>

#include <unistd.h>
#endif

namespace {

// A tree as the test writes it: "a/" a folder, "a/b.mp3" a file (and the folders above it),
// "name->target" a link.
using Layout = QStringList;

// One entry: "FOLDER|NAME|NEW NAME|TARGET FOLDERS" (target folders joined by "/"; empty: stays),
// "FOLDER|NAME|!" for a file the rules refused, or "FOLDER|NAME|~" for a file that comes with the
// music (a companion).
using Entries = QStringList;

// What became of each entry: "status to-folder/new-name" or "refused REASON".
using Outcome = QStringList;

// Makes one line of a Layout under root and returns false when that fails. The link form is looked
// for first, then the trailing slash; anything else is an empty file.
bool make(const QString &root, const QString &line)
{
    // For "Queen->elsewhere" the arrow is at 5: left(5) is the link's name and mid(7) its target.
    // The target is stored as written, so it is resolved from the folder that holds the link.
    if (const qsizetype arrow = line.indexOf(QStringLiteral("->")); arrow > 0) {
#ifdef Q_OS_WIN
        return false;
#else
        return ::symlink(QFile::encodeName(line.mid(arrow + 2)).constData(),
                         QFile::encodeName(root + u'/' + line.left(arrow)).constData()) == 0;
#endif
    }
    // A folder that is already there counts as made, so lines may share parents.
    if (line.endsWith(u'/'))
        return QDir(root).mkpath(line);
    const QString path = root + u'/' + line;
    QFile file(path);
    // The folders above must be made before the file is opened, since opening does not create
    // them. The file is closed when it goes out of scope.
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly);
}

// Turns the lines into what PlanTree takes, one entry for each line and in the same order, because
// the outcomes are compared with the lines by position.
QList<TreeEntry> entriesOf(const Entries &lines)
{
    QList<TreeEntry> entries;
    for (const QString &line : lines) {
        // Empty parts are kept, so "|a.mp3|One.mp3|X" gives four parts, the first of them empty:
        // the root of the tree. A line needs at least three parts, as at(2) is read without a
        // check.
        const QStringList f = line.split(u'|');
        TreeEntry entry;
        entry.folder = f.at(0);
        entry.name = f.at(1).toUtf8();
        if (f.at(2) == QLatin1StringView("!")) {
            // The outcome strings show only the kind of refusal, so the field named here does not
            // appear in them.
            entry.refusal = {RuleRefusal::Kind::MissingTag, QStringLiteral("album")};
        } else if (f.at(2) == QLatin1StringView("~")) {
            entry.companion = true;
        } else {
            entry.newName = f.at(2);
            // The check for an empty part matters: splitting an empty string gives a list of one
            // empty name, not an empty list. With no folders set, the file stays in its own
            // folder.
            if (f.size() > 3 && !f.at(3).isEmpty())
                entry.folders = f.at(3).split(u'/');
        }
        entries.append(entry);
    }
    return entries;
}

// Short words for the reasons the tables expect. Another reason comes out as its number, so a
// failed comparison still shows which one it was.
QString reasonName(RenameReason reason)
{
    switch (reason) {
    case RenameReason::DuplicateTarget:
        return QStringLiteral("duplicate");
    case RenameReason::TargetExists:
        return QStringLiteral("taken");
    case RenameReason::FolderIsFile:
        return QStringLiteral("folder-is-file");
    case RenameReason::FolderIsLink:
        return QStringLiteral("folder-is-link");
    case RenameReason::FoldersDifferInCase:
        return QStringLiteral("two-cases");
    case RenameReason::MissingTag:
        return QStringLiteral("missing-tag");
    case RenameReason::BadFolderName:
        return QStringLiteral("bad-folder");
    default:
        return QString::number(static_cast<int>(reason));
    }
}

// Puts one item into the words of an Outcome. It needs the whole plan because an item holds only
// indexes: keptBy into plan.items and toFolder into plan.folders.
QString outcomeOf(const TreePlan &plan, const TreeItem &item)
{
    switch (item.item.status) {
    case RenameStatus::Refused:
        // A refusal for another mount is told by treeReason, so it is looked at before the reason
        // that the item shares with plain renames.
        if (item.treeReason == TreeReason::OtherMount)
            return QStringLiteral("refused other-mount");
        return QStringLiteral("refused ") + reasonName(item.item.reason);
    case RenameStatus::Unchanged:
        // A negative keptBy means that no file holds this one back. Otherwise it is the index of
        // the music file that does, given here by its old name, as in "kept by 02.mp3".
        if (item.keptBy >= 0)
            return QStringLiteral("unchanged, kept by ") + QString::fromUtf8(plan.items.at(item.keptBy).item.from);
        return QStringLiteral("unchanged");
    default: {
        // The root's path is empty, so a file going there is written without a leading slash.
        // Otherwise the two are joined: "Queen/Live" and "One.mp3" give "Queen/Live/One.mp3".
        const QString &folder = plan.folders.at(item.toFolder);
        const QString name = QString::fromUtf8(item.item.to);
        return QStringLiteral("rename ") + (folder.isEmpty() ? name : folder + u'/' + name);
    }
    }
}

} // namespace

// The tests lay out a real tree, have it planned and compare the plan as text. No rename is
// carried out, so the folders made and emptied are those the plan names, not changes on disk.
class TestPlanTree : public QObject
{
    Q_OBJECT

private slots:
    void plan_data()
    {
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<Outcome>("outcome");
        // The folders the batch has to create, each parent before its child, since they can only
        // be made in that order.
        QTest::addColumn<QStringList>("made");

        QTest::newRow("into new folders")
            << Layout{u"a.mp3"_qs} << Entries{u"|a.mp3|01 - One.mp3|Queen/A Night"_qs}
            << Outcome{u"rename Queen/A Night/01 - One.mp3"_qs} << QStringList{u"Queen"_qs, u"Queen/A Night"_qs};
        // Only "queen/Live" is new. The spelling on disk wins over the one asked for, so no second
        // folder "Queen" appears beside "queen".
        QTest::newRow("a folder there in another case is the one used")
            << Layout{u"a.mp3"_qs, u"queen/"_qs} << Entries{u"|a.mp3|One.mp3|Queen/Live"_qs}
            << Outcome{u"rename queen/Live/One.mp3"_qs} << QStringList{u"queen/Live"_qs};
        QTest::newRow("the first file's spelling names a new folder")
            << Layout{u"a.mp3"_qs, u"b.mp3"_qs} << Entries{u"|a.mp3|One.mp3|ABBA"_qs, u"|b.mp3|Two.mp3|Abba"_qs}
            << Outcome{u"rename ABBA/One.mp3"_qs, u"rename ABBA/Two.mp3"_qs} << QStringList{u"ABBA"_qs};
        // The first name holds é as one character, the second as e with a combining accent. They
        // look the same and must lead to one folder, spelled as the first file has it.
        QTest::newRow("one folder whatever the normal form")
            << Layout{u"a.mp3"_qs, u"b.mp3"_qs}
            << Entries{u"|a.mp3|One.mp3|Beyonc\u00e9"_qs, u"|b.mp3|Two.mp3|Beyonce\u0301"_qs}
            << Outcome{u"rename Beyonc\u00e9/One.mp3"_qs, u"rename Beyonc\u00e9/Two.mp3"_qs}
            << QStringList{u"Beyonc\u00e9"_qs};
        // X and x are one folder, so both files would be X/One.mp3. The first in the list gets the
        // path, and X is still made for it.
        QTest::newRow("two files given one path")
            << Layout{u"a.mp3"_qs, u"b.mp3"_qs} << Entries{u"|a.mp3|One.mp3|X"_qs, u"|b.mp3|One.mp3|x"_qs}
            << Outcome{u"rename X/One.mp3"_qs, u"refused duplicate"_qs} << QStringList{u"X"_qs};
        // The file in the way is not among the entries, so it can only be found by looking at the
        // disk.
        QTest::newRow("a path held by a file that stays")
            << Layout{u"a.mp3"_qs, u"X/One.mp3"_qs} << Entries{u"|a.mp3|One.mp3|X"_qs} << Outcome{u"refused taken"_qs}
            << QStringList{};
        QTest::newRow("a path held by a folder")
            << Layout{u"a.mp3"_qs, u"X/One.mp3/"_qs} << Entries{u"|a.mp3|One.mp3|X"_qs} << Outcome{u"refused taken"_qs}
            << QStringList{};
        QTest::newRow("a folder of the path is a file")
            << Layout{u"a.mp3"_qs, u"Queen"_qs} << Entries{u"|a.mp3|One.mp3|Queen/Live"_qs}
            << Outcome{u"refused folder-is-file"_qs} << QStringList{};
        // B/y.mp3 is there now but leaves in the same batch, so its path counts as free for
        // A/x.mp3.
        QTest::newRow("a chain across folders")
            << Layout{u"A/x.mp3"_qs, u"B/y.mp3"_qs} << Entries{u"A|x.mp3|y.mp3|B"_qs, u"B|y.mp3|z.mp3|C"_qs}
            << Outcome{u"rename B/y.mp3"_qs, u"rename C/z.mp3"_qs} << QStringList{u"C"_qs};
        // A refusal travels back along the chain: z.mp3 stays, so y.mp3 cannot take its path and
        // stays too, which in turn blocks x.mp3.
        QTest::newRow("a chain whose end stays")
            << Layout{u"A/x.mp3"_qs, u"B/y.mp3"_qs, u"C/z.mp3"_qs}
            << Entries{u"A|x.mp3|y.mp3|B"_qs, u"B|y.mp3|z.mp3|C"_qs, u"C|z.mp3|!"_qs}
            << Outcome{u"refused taken"_qs, u"refused taken"_qs, u"refused missing-tag"_qs} << QStringList{};
        // Each file wants the path the other one holds. Both are about to leave, so neither blocks
        // the other and the swap is planned.
        QTest::newRow("a cycle across folders")
            << Layout{u"A/x.mp3"_qs, u"B/x.mp3"_qs} << Entries{u"A|x.mp3|x.mp3|B"_qs, u"B|x.mp3|x.mp3|A"_qs}
            << Outcome{u"rename B/x.mp3"_qs, u"rename A/x.mp3"_qs} << QStringList{};
        // The folder asked for, "a", is found as "A". With the same file name the path does not
        // change, so this is no rename.
        QTest::newRow("a file left where it is")
            << Layout{u"A/x.mp3"_qs} << Entries{u"A|x.mp3|x.mp3|a"_qs} << Outcome{u"unchanged"_qs} << QStringList{};
        QTest::newRow("renamed within its own folder")
            << Layout{u"A/x.mp3"_qs} << Entries{u"A|x.mp3|y.mp3|"_qs} << Outcome{u"rename A/y.mp3"_qs} << QStringList{};
        QTest::newRow("a folder that a refused file alone needs is not made")
            << Layout{u"a.mp3"_qs} << Entries{u"|a.mp3|!"_qs} << Outcome{u"refused missing-tag"_qs} << QStringList{};
#ifndef Q_OS_WIN
        // Folders that differ only in case, and links, are made by Linux's own calls here.
        QTest::newRow("folders that differ only in case keep their files apart")
            << Layout{u"The Beatles/a.mp3"_qs, u"the beatles/b.mp3"_qs}
            << Entries{u"The Beatles|a.mp3|x.mp3|"_qs, u"the beatles|b.mp3|y.mp3|"_qs}
            << Outcome{u"rename The Beatles/x.mp3"_qs, u"rename the beatles/y.mp3"_qs} << QStringList{};
        // Matching without regard to case is used only when no folder has the exact spelling. Here
        // each name has its own folder on disk, so the two files cross over.
        QTest::newRow("the exact spelling says which of them is meant")
            << Layout{u"The Beatles/a.mp3"_qs, u"the beatles/b.mp3"_qs}
            << Entries{u"the beatles|b.mp3|b.mp3|The Beatles/Help"_qs, u"The Beatles|a.mp3|a.mp3|the beatles"_qs}
            << Outcome{u"rename The Beatles/Help/b.mp3"_qs, u"rename the beatles/a.mp3"_qs}
            << QStringList{u"The Beatles/Help"_qs};
        // QUEEN is spelled like neither folder and matches both without regard to case. The file
        // is refused rather than put into one of them by chance.
        QTest::newRow("two folders on disk differ only in case")
            << Layout{u"a.mp3"_qs, u"Queen/"_qs, u"queen/"_qs} << Entries{u"|a.mp3|One.mp3|QUEEN"_qs}
            << Outcome{u"refused two-cases"_qs} << QStringList{};
        QTest::newRow("a folder of the path is a link, never followed")
            << Layout{u"a.mp3"_qs, u"elsewhere/"_qs, u"Queen->elsewhere"_qs} << Entries{u"|a.mp3|One.mp3|Queen"_qs}
            << Outcome{u"refused folder-is-link"_qs} << QStringList{};
#endif
    }

    void plan()
    {
        QFETCH(Layout, layout);
        QFETCH(Entries, entries);
        QFETCH(Outcome, outcome);
        QFETCH(QStringList, made);
        QTemporaryDir dir;
        // as_const keeps the loop from detaching, and so copying, the shared list.
        for (const QString &line : std::as_const(layout))
            QVERIFY2(make(dir.path(), line), qPrintable(line));
        const TreePlan plan = PlanTree(dir.path(), entriesOf(entries));
        QStringList got;
        for (const TreeItem &item : plan.items)
            got.append(outcomeOf(plan, item));
        QCOMPARE(got, outcome);
        // Compared in order, so a child listed before its parent would fail as well.
        QCOMPARE(plan.pathsOf(plan.made), made);
    }

    // The files that come with the music follow it when all of it goes to one folder, and the
    // folders the moves leave empty are the ones to remove: never one that still holds anything.
    void companionsAndEmptiedFolders_data()
    {
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<Outcome>("outcome");
        // The folders left with nothing in them, deepest first, because a folder can be removed
        // only once its subfolders are gone.
        QTest::addColumn<QStringList>("emptied");

        QTest::newRow("a cover follows its album, whose folder is emptied")
            << Layout{u"A/01.mp3"_qs, u"A/cover.jpg"_qs}
            << Entries{u"A|01.mp3|01 - One.mp3|Queen/Night"_qs, u"A|cover.jpg|~"_qs}
            << Outcome{u"rename Queen/Night/01 - One.mp3"_qs, u"rename Queen/Night/cover.jpg"_qs}
            << QStringList{u"A"_qs};
        // The cover's own folder holds no music. It follows the music of the folders below, and it
        // can do so because both discs go to the same place. G comes last, after CD1 and CD2.
        QTest::newRow("a cover beside two discs follows both, and the three folders go")
            << Layout{u"G/folder.jpg"_qs, u"G/CD1/01.mp3"_qs, u"G/CD2/01.mp3"_qs}
            << Entries{u"G|folder.jpg|~"_qs, u"G/CD1|01.mp3|1-01.mp3|ABBA/Gold"_qs,
                       u"G/CD2|01.mp3|2-01.mp3|ABBA/Gold"_qs}
            << Outcome{u"rename ABBA/Gold/folder.jpg"_qs, u"rename ABBA/Gold/1-01.mp3"_qs,
                       u"rename ABBA/Gold/2-01.mp3"_qs}
            << QStringList{u"G/CD1"_qs, u"G/CD2"_qs, u"G"_qs};
        // The first file goes to X and the second to Y, so there is no single folder to follow.
        // The file named is 02.mp3, the one that parts from the first.
        QTest::newRow("music that goes apart keeps the notes, and so the folder")
            << Layout{u"M/01.mp3"_qs, u"M/02.mp3"_qs, u"M/info.txt"_qs}
            << Entries{u"M|01.mp3|01.mp3|X"_qs, u"M|02.mp3|02.mp3|Y"_qs, u"M|info.txt|~"_qs}
            << Outcome{u"rename X/01.mp3"_qs, u"rename Y/02.mp3"_qs, u"unchanged, kept by 02.mp3"_qs} << QStringList{};
        // Both songs would become Q/x.mp3, so 02.mp3 is refused and stays in A. The cover's fate
        // therefore depends on the result of the checks, not only on the names the rules gave.
        QTest::newRow("a music file refused in the checks keeps the cover behind")
            << Layout{u"A/01.mp3"_qs, u"A/02.mp3"_qs, u"A/cover.jpg"_qs}
            << Entries{u"A|01.mp3|x.mp3|Q"_qs, u"A|02.mp3|x.mp3|Q"_qs, u"A|cover.jpg|~"_qs}
            << Outcome{u"rename Q/x.mp3"_qs, u"refused duplicate"_qs, u"unchanged, kept by 02.mp3"_qs} << QStringList{};
        // No music leaves the folder, so keptBy stays negative and the cover is plainly unchanged.
        QTest::newRow("music that stays keeps its cover, with nothing to say")
            << Layout{u"A/01.mp3"_qs, u"A/cover.jpg"_qs} << Entries{u"A|01.mp3|!"_qs, u"A|cover.jpg|~"_qs}
            << Outcome{u"refused missing-tag"_qs, u"unchanged"_qs} << QStringList{};
        // A companion passes the same check for a taken path as music does. As the cover stays
        // behind, A is not emptied.
        QTest::newRow("a companion's name taken where it goes is refused")
            << Layout{u"A/01.mp3"_qs, u"A/cover.jpg"_qs, u"Q/cover.jpg"_qs}
            << Entries{u"A|01.mp3|01.mp3|Q"_qs, u"A|cover.jpg|~"_qs}
            << Outcome{u"rename Q/01.mp3"_qs, u"refused taken"_qs} << QStringList{};
        // .nomedia is not among the entries, yet A must stay. What a folder holds is judged by the
        // disk, not by the list.
        QTest::newRow("a hidden file keeps its folder")
            << Layout{u"A/01.mp3"_qs, u"A/.nomedia"_qs} << Entries{u"A|01.mp3|01.mp3|Q"_qs}
            << Outcome{u"rename Q/01.mp3"_qs} << QStringList{};
        QTest::newRow("a file not listed keeps its folder, and its parent")
            << Layout{u"P/A/01.mp3"_qs, u"P/A/notes.doc"_qs} << Entries{u"P/A|01.mp3|01.mp3|Q"_qs}
            << Outcome{u"rename Q/01.mp3"_qs} << QStringList{};
        QTest::newRow("a parent the batch empties goes after its child")
            << Layout{u"P/A/01.mp3"_qs} << Entries{u"P/A|01.mp3|01.mp3|Q"_qs} << Outcome{u"rename Q/01.mp3"_qs}
            << QStringList{u"P/A"_qs, u"P"_qs};
        // P still holds Empty, which the batch did not empty and so does not remove. P therefore
        // has to stay as well.
        QTest::newRow("a folder empty before the batch stays")
            << Layout{u"P/A/01.mp3"_qs, u"P/Empty/"_qs} << Entries{u"P/A|01.mp3|01.mp3|Q"_qs}
            << Outcome{u"rename Q/01.mp3"_qs} << QStringList{u"P/A"_qs};
        // P loses its only file but gains the folder Sub, so it is not left empty.
        QTest::newRow("a folder a file goes into, or under, stays")
            << Layout{u"P/01.mp3"_qs} << Entries{u"P|01.mp3|01.mp3|P/Sub"_qs} << Outcome{u"rename P/Sub/01.mp3"_qs}
            << QStringList{};
        // The root loses its only file here, but Q is made inside it. It must not appear among the
        // emptied folders.
        QTest::newRow("the root is never removed") << Layout{u"01.mp3"_qs} << Entries{u"|01.mp3|01.mp3|Q"_qs}
                                                   << Outcome{u"rename Q/01.mp3"_qs} << QStringList{};
    }
    void companionsAndEmptiedFolders()
    {
        QFETCH(Layout, layout);
        QFETCH(Entries, entries);
        QFETCH(Outcome, outcome);
        QFETCH(QStringList, emptied);
        QTemporaryDir dir;
        for (const QString &line : std::as_const(layout))
            QVERIFY2(make(dir.path(), line), qPrintable(line));
        const TreePlan plan = PlanTree(dir.path(), entriesOf(entries));
        QStringList got;
        for (const TreeItem &item : plan.items)
            got.append(outcomeOf(plan, item));
        QCOMPARE(got, outcome);
        QCOMPARE(plan.pathsOf(plan.emptied), emptied);
    }

    // With a target folder apart from the tree, the folders are made there, and the tree's folders
    // are emptied; the target folder itself, like the tree's root, is never one to remove.
    void targetFolder()
    {
        QTemporaryDir dir;
        // "in" is the tree and "lib" the target beside it, which already has a folder Queen.
        for (const char *line : {"in/A/01.mp3", "in/A/cover.jpg", "lib/Queen/", "lib/Old/x.mp3"})
            QVERIFY(make(dir.path(), QString::fromUtf8(line)));
        TargetCheck check = CheckTarget(dir.path() + u"/in"_qs, dir.path() + u"/lib"_qs);
        QCOMPARE(check.problem, TargetProblem::None);
        // The tree and the target are separate roots here: index 0 is the tree and 1 the target.
        QCOMPARE(check.roots.roots.size(), 2);
        const TreePlan plan = PlanTree(
            check.roots, entriesOf({u"A|01.mp3|01.mp3|queen/Night"_qs, u"A|cover.jpg|~"_qs, u"|gone.mp3|!"_qs}));
        QCOMPARE(plan.items.at(0).item.status, RenameStatus::Rename);
        // folderRoots runs parallel to folders: the same index gives a folder's path and the root
        // that path starts from.
        QCOMPARE(plan.folderRoots.at(plan.items.at(0).toFolder), 1);
        // "queen" is matched with the folder Queen in the target, so the rule on case holds there
        // too, and below only Night has to be made.
        QCOMPARE(plan.folders.at(plan.items.at(0).toFolder), u"Queen/Night"_qs);
        QCOMPARE(plan.folders.at(plan.items.at(1).toFolder), u"Queen/Night"_qs);
        QCOMPARE(plan.pathsOf(plan.made), QStringList{u"Queen/Night"_qs});
        // Paths are relative to their own root, so this is in/A. Both of its files leave for the
        // target.
        QCOMPARE(plan.pathsOf(plan.emptied), QStringList{u"A"_qs});

        // The target inside the tree: one root, the target a path in it.
        check = CheckTarget(dir.path() + u"/in"_qs, dir.path() + u"/in/A"_qs);
        QCOMPARE(check.problem, TargetProblem::None);
        QCOMPARE(check.roots.roots.size(), 1);
        QCOMPARE(check.roots.target.path, u"A"_qs);
        const TreePlan inside = PlanTree(check.roots, entriesOf({u"A|01.mp3|01.mp3|Q"_qs, u"A|cover.jpg|~"_qs}));
        // The folders asked for start at the target, not at the tree's root: Q becomes A/Q.
        QCOMPARE(outcomeOf(inside, inside.items.at(0)), u"rename A/Q/01.mp3"_qs);
        QCOMPARE(outcomeOf(inside, inside.items.at(1)), u"rename A/Q/cover.jpg"_qs);
        // Both files leave A but go into a folder below it, so A still holds something.
        QVERIFY(inside.emptied.isEmpty());

        check = CheckTarget(dir.path() + u"/in"_qs, dir.path() + u"/missing"_qs);
        QCOMPARE(check.problem, TargetProblem::NotOpened);
        // A target that exists but is a file gives the same answer as one that is missing.
        check = CheckTarget(dir.path() + u"/in"_qs, dir.path() + u"/lib/Old/x.mp3"_qs);
        QCOMPARE(check.problem, TargetProblem::NotOpened);
    }

    // A folder on the way that is another mount (a bind mount of the same file system too: a rename
    // cannot cross it either) refuses the files meant for it, and so does a target folder there.
    void otherMountRefuses()
    {
#ifdef Q_OS_WIN
        QSKIP("mounts are made by Linux's tools here");
#else
        if (::geteuid() != 0)
            QSKIP("mounting needs root");
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        // Bound must exist before the mount, because a bind mount needs a folder to be placed on.
        for (const char *line : {"in/a.mp3", "in/Bound/", "lib/"})
            QVERIFY(make(dir.path(), QString::fromUtf8(line)));
        const QString bound = dir.path() + u"/in/Bound"_qs;
        QProcess mount;
        mount.start(u"mount"_qs, {u"--bind"_qs, elsewhere.path(), bound});
        if (!mount.waitForFinished(30000) || mount.exitCode() != 0)
            QSKIP("a bind mount cannot be made here");
        // Set up only once the mount has worked. It is declared after both temporary folders, so
        // it runs before they are deleted; otherwise removing dir would reach through the mount
        // into the other folder. With -l the mount is detached even while in use.
        const auto unmount = qScopeGuard([&bound] { QProcess::execute(u"umount"_qs, {u"-l"_qs, bound}); });
        const TreePlan plan = PlanTree(dir.path() + u"/in"_qs, entriesOf({u"|a.mp3|a.mp3|Bound/Album"_qs}));
        QCOMPARE(outcomeOf(plan, plan.items.at(0)), u"refused other-mount"_qs);
        // Album is not to be made on the far side of the mount either, since the only file that
        // needs it is refused.
        QVERIFY(plan.made.isEmpty());
        QCOMPARE(CheckTarget(dir.path() + u"/in"_qs, bound).problem, TargetProblem::OtherMount);
#endif
    }

    // A tag that climbs up, hides, or names a path of its own makes one folder under the root,
    // or none; a value too long for a name is cut to one.
    void hostileTagsStayInTheTree_data()
    {
        QTest::addColumn<QString>("album");
        QTest::addColumn<QString>("folder"); // the folder made; empty: the file is refused

        QTest::newRow("..") << u".."_qs << QString();
        QTest::newRow("only dots") << u"...."_qs << QString();
        QTest::newRow("only spaces") << u"   "_qs << QString();
        // The slashes of the tag become "-", giving "..-..-x", and then the leading dots go:
        // "-..-x". This is one folder name, not a path.
        QTest::newRow("../../x") << u"../../x"_qs << u"-..-x"_qs;
        // On Linux a backslash is an ordinary character in a name, so it stays and only the
        // leading dots go. The test changes the expected name for Windows.
        QTest::newRow("..\\..\\x") << u"..\\..\\x"_qs << u"\\..\\x"_qs;
        QTest::newRow("a leading dot") << u".hidden"_qs << u"hidden"_qs;
        QTest::newRow("right-to-left override") << u"evil\u202Egpj"_qs << u"evilgpj"_qs;
        // A folder has no extension to leave room for, so all 255 characters go to the name. Each
        // "a" is one byte, and 255 bytes is the usual limit for a name on Linux.
        QTest::newRow("10 KB album") << QString(10000, u'a') << QString(255, u'a');
    }
    void hostileTagsStayInTheTree()
    {
        QFETCH(QString, album);
        QFETCH(QString, folder);
#ifdef Q_OS_WIN
        if (folder.contains(u'\\'))
            folder.replace(u'\\', u'_'); // Windows names hold no backslash
        // An empty expected folder means a refusal, so on Windows this row checks that the file is
        // refused instead of getting the cut name.
        if (folder.size() > 200)
            folder.clear(); // a folder of 255 characters in a temporary folder: a whole path Windows' programs cannot
                            // open
#endif
        QTemporaryDir dir;
        QFile file(dir.path() + QStringLiteral("/a.mp3"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(TaggedFiles::mp3({{"TALB", album}, {"TIT2", u"Song"_qs}}));
        // Closing writes out what is still buffered, so the job finds the whole file when it reads
        // the tags.
        file.close();
        RuleSettings rules;
        // The slash in the pattern parts the folder from the file name. One that comes out of a
        // tag must not do so, which the rows above check.
        rules.set(u"tags"_qs, true, {u"%album%/%title%"_qs});
        FolderJob job(dir.path());
        QList<qint32> listed;
        QStringList refusedPieces;
        QString error;
        // What this call puts into listed is handed to treeEntries of the same job, so the listing
        // has to come first.
        QVERIFY(job.listEntries(u"*.mp3"_qs, listed, refusedPieces, error));
        const TreePlan plan = PlanTree(dir.path(), job.treeEntries(listed, rules, QString()));
        QCOMPARE(plan.items.size(), 1);
        const TreeItem &item = plan.items.first();
        if (folder.isEmpty()) {
            QCOMPARE(item.item.status, RenameStatus::Refused);
            QVERIFY(plan.made.isEmpty());
            // A refused file has no target folder to look at, so the checks below are only for a
            // rename.
            return;
        }
        QCOMPARE(item.item.status, RenameStatus::Rename);
        QCOMPARE(plan.folders.at(item.toFolder), folder);
        // Exactly one folder is made, directly under the root, whatever the tag held.
        QCOMPARE(plan.pathsOf(plan.made), QStringList{folder});
    }
};

// Runs with a QCoreApplication but without a window system, so it works where there is no display.
QTEST_GUILESS_MAIN(TestPlanTree)
#include "tst_plantree.moc"
