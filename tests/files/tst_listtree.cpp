// SPDX-License-Identifier: GPL-3.0-or-later
// The folders a listing across subfolders takes in, on real trees: their order, what is never
// entered (links, hidden folders, other mounts), and trees that would trap a careless walk.
#include "files/tree/ListTree.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {

QStringList strings(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

QStringList pathsOf(const TreeListing &tree)
{
    QStringList paths;
    for (const TreeFolder &folder : tree.folders)
        paths.append(folder.path);
    return paths;
}

// The folders passed over for one reason. Windows builds of this test make no links, mounts or
// closed folders, so there it goes unused.
[[maybe_unused]] QStringList passedOf(const TreeListing &tree, PassedFolder::Why why)
{
    QStringList paths;
    for (const PassedFolder &passed : tree.passed) {
        if (passed.why == why)
            paths.append(passed.path);
    }
    return paths;
}

// Runs a system tool; empty when it worked, otherwise what it said.
QString tool(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000))
        return program + QStringLiteral(" did not run");
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return {};
}

// A mount for as long as this lives.
struct Mounted
{
    QString path;
    bool on = false;
    ~Mounted()
    {
        if (on)
            tool(QStringLiteral("umount"), {QStringLiteral("-l"), path});
    }
};

} // namespace

class TestListTree : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void cleanup()
    {
        m_dir.remove();
        m_dir = QTemporaryDir();
    }

    // Depth first; a folder's subfolders by name without regard to case; hidden ones left out.
    void order()
    {
        const QDir root(m_dir.path());
        for (const char *path : {"b/CD2", "b/cd1", "A/x", "c", ".hidden/inner", "b/.cache"})
            QVERIFY(root.mkpath(QString::fromUtf8(path)));
        const TreeListing tree = ListTree(m_dir.path());
        QVERIFY(tree.ok);
        QCOMPARE(pathsOf(tree), strings({"", "A", "A/x", "b", "b/cd1", "b/CD2", "c"}));
        QCOMPARE(tree.folders.at(2).parent, 1);
        QCOMPARE(tree.folders.at(4).parent, 3);
        QVERIFY(tree.passed.isEmpty());
    }

    void rootMissing()
    {
        const TreeListing tree = ListTree(m_dir.path() + QStringLiteral("/none"));
        QVERIFY(!tree.ok);
        QVERIFY(!tree.reason.isEmpty());
    }

    // A link to a folder, in the tree or out of it, and a link back to the root (a loop) are never
    // entered, and are said.
    void linksNotEntered()
    {
#ifdef Q_OS_WIN
        QSKIP("links to folders are made by Linux's own calls here");
#else
        const QDir root(m_dir.path());
        QVERIFY(root.mkpath(QStringLiteral("in/deep")));
        QTemporaryDir outside;
        QVERIFY(QDir(outside.path()).mkpath(QStringLiteral("secret")));
        QCOMPARE(::symlink(QFile::encodeName(outside.path()).constData(),
                           QFile::encodeName(m_dir.path() + QStringLiteral("/out")).constData()),
                 0);
        QCOMPARE(::symlink("..", QFile::encodeName(m_dir.path() + QStringLiteral("/in/loop")).constData()), 0);
        QCOMPARE(::symlink("in", QFile::encodeName(m_dir.path() + QStringLiteral("/again")).constData()), 0);
        const TreeListing tree = ListTree(m_dir.path());
        QVERIFY(tree.ok);
        QCOMPARE(pathsOf(tree), strings({"", "in", "in/deep"}));
        QCOMPARE(passedOf(tree, PassedFolder::Why::Link), strings({"again", "out", "in/loop"}));
#endif
    }

    // Deeper than any real library, the walk neither recurses nor holds a handle per level.
    void deepTree()
    {
#ifdef Q_OS_WIN
        QSKIP("a path this deep needs the long form of a path, which the test's own folder calls do not make");
#endif
        QString path = m_dir.path();
        QString relative;
        constexpr int depth = 150;
        for (int level = 0; level < depth; ++level) {
            const QString part = QStringLiteral("d");
            relative = relative.isEmpty() ? part : relative + u'/' + part;
            QVERIFY(QDir(path).mkdir(part));
            path += u'/' + part;
        }
        const TreeListing tree = ListTree(m_dir.path());
        QVERIFY(tree.ok);
        QCOMPARE(tree.folders.size(), depth + 1);
        QCOMPARE(tree.folders.last().path, relative);
        QVERIFY(tree.passed.isEmpty());
    }

    // Another file system mounted in the tree, and a bind mount of a folder of the same one, are
    // not entered: a file could not be renamed into or out of either.
    void otherMountsNotEntered()
    {
#ifdef Q_OS_WIN
        QSKIP("mounts are made by Linux's tools here");
#else
        if (::geteuid() != 0)
            QSKIP("mounting needs root");
        const QDir root(m_dir.path());
        QVERIFY(root.mkpath(QStringLiteral("tmp/inner")));
        QVERIFY(root.mkpath(QStringLiteral("bound")));
        QVERIFY(root.mkpath(QStringLiteral("music")));
        Mounted tmp{m_dir.path() + QStringLiteral("/tmp")};
        if (const QString why = tool(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                               QStringLiteral("tmpfs"), tmp.path});
            !why.isEmpty())
            QSKIP(qPrintable(QStringLiteral("tmpfs cannot be mounted here: ") + why));
        tmp.on = true;
        Mounted bound{m_dir.path() + QStringLiteral("/bound")};
        if (const QString why = tool(QStringLiteral("mount"),
                                     {QStringLiteral("--bind"), m_dir.path() + QStringLiteral("/music"), bound.path});
            !why.isEmpty())
            QSKIP(qPrintable(QStringLiteral("a bind mount cannot be made here: ") + why));
        bound.on = true;
        const TreeListing tree = ListTree(m_dir.path());
        QVERIFY(tree.ok);
        QCOMPARE(pathsOf(tree), strings({"", "music"}));
        QCOMPARE(passedOf(tree, PassedFolder::Why::OtherMount), strings({"bound", "tmp"}));
#endif
    }

    // A folder that cannot be read is said, and the rest of the tree is still listed.
    void unreadableFolder()
    {
#ifdef Q_OS_WIN
        QSKIP("folder rights are set by Linux's calls here");
#else
        if (::geteuid() == 0)
            QSKIP("root reads every folder");
        const QDir root(m_dir.path());
        QVERIFY(root.mkpath(QStringLiteral("closed/inner")));
        QVERIFY(root.mkpath(QStringLiteral("open")));
        QVERIFY(QFile::setPermissions(m_dir.path() + QStringLiteral("/closed"), QFileDevice::WriteOwner));
        const TreeListing tree = ListTree(m_dir.path());
        QFile::setPermissions(m_dir.path() + QStringLiteral("/closed"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(tree.ok);
        QCOMPARE(pathsOf(tree), strings({"", "open"}));
        QCOMPARE(passedOf(tree, PassedFolder::Why::Unreadable), strings({"closed"}));
#endif
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestListTree)
#include "tst_listtree.moc"
