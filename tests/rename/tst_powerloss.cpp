// SPDX-License-Identifier: GPL-3.0-or-later
// Power cuts, made from a model of what the disk keeps, since no machine here can cut the power under a
// file system.
//
// The model: changes to names on one file system reach the disk in the order they were made (ext4's
// ordered journal gives this, and so does exFAT through FUSE, which writes each change to its device as
// it makes it); a sync makes every change before it durable; the music folder and the journal are on two
// file systems, and nothing orders one against the other but a sync. Writing whole files is left out:
// a batch writes none in the music folder.
//
// A batch is recorded once under strace: every change it makes in the folder, and every sync of the
// folder and of the journal, in order. A power cut at any moment leaves the folder holding its first k
// changes, k anywhere from what its last sync covered up to what was made, beside the journal as of its
// last sync; or, since the journal's marks are stored through a memory map that the system writes back
// when it likes, beside marks that are ahead of the folder. Each such state is built on a fresh folder
// (the batch run to its end, or killed after a later change, then its last changes taken back by hand)
// and recovered both ways. The same for an undo of the batch, cut as it runs. Every file must end under its old or its
// new name, as asked, with its contents; no temporary name may be left; the folder must take the next batch; and
// whenever the folder is half renamed the window's offer at start (FindUnfinished) must be there.

#include "CrashFixture.h"
#include "files/rename/JournalFormat.h"

#include <QRegularExpression>
#include <QTest>

using namespace RenameTest;

namespace {

// One change the recorded batch made in its folder, and where a run can be stopped right after it.
struct Change
{
    enum Kind { Rename, Link, Unlink, Create };
    Kind kind = Rename;
    QByteArray from; // for Unlink and Create: the name
    QByteArray to;
    KillPoint point;
};

// What the recording shows, in order: a change in the folder, a sync of the folder, and a sync of the
// journal (the whole journal before the first move, a claim before a move in two steps, its end),
// each with the call a run can be stopped right after.
struct Moment
{
    enum Kind { Changed, FolderSynced, JournalSynced };
    Kind kind = Changed;
    KillPoint point;
};

struct Trace
{
    QList<Change> changes;
    QList<Moment> moments;
    QByteArray batch; // the batch number in the recorded run's temporary names
};

// One state a power cut can leave: the folder keeping its first `kept` changes, beside a journal
// taken from a run stopped right after the call `stop` (run to its end when it has none).
struct State
{
    enum Journal {
        Missing,    // not yet durable: the cut came before the batch began
        Synced,     // as the run's last sync of it left it
        InMemory,   // as it stood after a later change than the folder keeps: marks written back early
        MarksAhead, // the marks of every move, the batch still running: written back before the end
    };
    Journal journal = Synced;
    KillPoint stop;
    qsizetype made = 0; // the changes the run made before it stopped
    qsizetype kept = 0;
    QString label() const
    {
        static const char *const names[] = {"no journal", "journal as last synced", "journal as in memory",
                                            "marks of every move, still running"};
        QString text = QStringLiteral("folder keeps %1 change(s), %2").arg(kept).arg(QLatin1StringView(names[journal]));
        if (!stop.isNull())
            text += QStringLiteral(", stopped after %1 [%2]").arg(stop.label(), Strace::shape(stop.call));
        return text;
    }
};

// The quoted strings of a call as strace shows it, with its escapes undone.
QList<QByteArray> quotedStrings(const QByteArray &text)
{
    QList<QByteArray> strings;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != '"')
            continue;
        QByteArray s;
        for (++i; i < text.size() && text.at(i) != '"'; ++i) {
            if (text.at(i) == '\\' && i + 1 < text.size()) {
                ++i;
                if (text.at(i) == 'x' && i + 2 < text.size()) {
                    s.append(char(text.mid(i + 1, 2).toInt(nullptr, 16)));
                    i += 2;
                    continue;
                }
            }
            s.append(text.at(i));
        }
        strings.append(s);
    }
    return strings;
}

// The path of the first descriptor a call names ("4</music>" gives "/music").
QByteArray firstPath(const QByteArray &text)
{
    static const QRegularExpression descriptor(QStringLiteral("\\(\\d+<([^>]*)>"));
    const QRegularExpressionMatch m = descriptor.match(QString::fromLatin1(text));
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
}

// The batch number of the journal in `store`, read from its text.
QByteArray journalText(const QString &store, QString *path = nullptr)
{
    const QStringList journals = QDir(store).entryList({QStringLiteral("*.journal")}, QDir::Files);
    if (journals.size() != 1)
        return {};
    QFile file(store + u'/' + journals.first());
    if (path)
        *path = file.fileName();
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray batchOf(const QByteArray &journal)
{
    const qsizetype at = journal.indexOf("\nbatch ");
    return at < 0 ? QByteArray() : journal.mid(at + 7, journal.indexOf('\n', at + 7) - at - 7);
}

bool writeAll(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// The journal of a batch still running, with the marks the run left.
QByteArray stillRunning(QByteArray text)
{
    if (text.size() > JournalFormat::stateAt)
        text[JournalFormat::stateAt] = JournalState::Running;
    return text;
}

bool makeEmpty(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Takes back change `j` in `folder`, its temporary names given the batch number `batch`: what the
// folder holds afterwards is what it held before that change.
QString takeBack(const QString &folder, const Trace &trace, qsizetype j, const QByteArray &batch)
{
    auto name = [&](QByteArray n) { return pathOf(folder, n.replace(trace.batch, batch)); };
    const Change &c = trace.changes.at(j);
    auto createdBefore = [&](const QByteArray &n) {
        for (qsizetype i = 0; i < j; ++i) {
            if (trace.changes.at(i).kind == Change::Create && trace.changes.at(i).from == n)
                return true;
        }
        return false;
    };
    bool ok = false;
    switch (c.kind) {
    case Change::Rename:
        ok = ::rename(name(c.to).constData(), name(c.from).constData()) == 0;
        // A move onto a placeholder replaced it: the placeholder comes back.
        if (ok && createdBefore(c.to))
            ok = makeEmpty(name(c.to));
        break;
    case Change::Link:
        ok = ::unlink(name(c.to).constData()) == 0;
        break;
    case Change::Unlink: {
        for (qsizetype i = j - 1; i >= 0 && !ok; --i) {
            const Change &earlier = trace.changes.at(i);
            if (earlier.kind == Change::Link && earlier.from == c.from)
                ok = ::link(name(earlier.to).constData(), name(c.from).constData()) == 0;
        }
        if (!ok && createdBefore(c.from))
            ok = makeEmpty(name(c.from));
        break;
    }
    case Change::Create:
        ok = ::unlink(name(c.from).constData()) == 0;
        break;
    }
    return ok ? QString()
              : QStringLiteral("cannot take back change %1: %2").arg(j + 1).arg(QString::fromLatin1(c.point.call));
}

// Makes change `j` in `folder` as the batch made it, its temporary names given the batch number `batch`.
QString bringForward(const QString &folder, const Trace &trace, qsizetype j, const QByteArray &batch)
{
    auto name = [&](QByteArray n) { return pathOf(folder, n.replace(trace.batch, batch)); };
    const Change &c = trace.changes.at(j);
    bool ok = false;
    switch (c.kind) {
    case Change::Rename:
        ok = ::rename(name(c.from).constData(), name(c.to).constData()) == 0;
        break;
    case Change::Link:
        ok = ::link(name(c.from).constData(), name(c.to).constData()) == 0;
        break;
    case Change::Unlink:
        ok = ::unlink(name(c.from).constData()) == 0;
        break;
    case Change::Create:
        ok = makeEmpty(name(c.from));
        break;
    }
    return ok ? QString()
              : QStringLiteral("cannot make change %1: %2").arg(j + 1).arg(QString::fromLatin1(c.point.call));
}

} // namespace

class TestPowerLoss : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void batchCutAtEachState_data();
    void batchCutAtEachState();

private:
    QString helper() const { return m_bin + QStringLiteral("/rename_helper"); }
    QString cliProgram() const { return m_bin + QStringLiteral("/velmora-cli"); }
    QStringList batchArgs(const Setup &setup) const { return {setup.folder, m_pairs}; }
    // What is cut: the batch, or (m_undo) an undo of it, made with velmora-cli once the batch has ended.
    QString cutProgram() const { return m_undo ? cliProgram() : helper(); }
    QStringList cutArgs(const Setup &setup) const
    {
        return m_undo ? QStringList{QStringLiteral("--undo"), setup.folder} : batchArgs(setup);
    }
    const Contents &finished() const { return m_undo ? oldNames() : newNames(); }
    const Contents &rolledBack() const { return m_undo ? newNames() : oldNames(); }
    // Before an undo is cut: the batch it undoes, run to its end; its journals are kept aside as
    // they were, for a cut that comes before the undo's journal is on the disk.
    QString runBefore(const Kind &kind, const Setup &setup) const;
    // Records the batch on `kind`; an empty problem when it could.
    QString record(const Kind &kind, Trace &trace);
    // Every state the model lets a power cut leave.
    static QList<State> statesOf(const Trace &trace);
    // Builds `state` in a fresh setup; empty when it could.
    QString build(const Kind &kind, const Trace &trace, const State &state, Setup &setup);
    // Recovers the state as `mode` asks, and says what went wrong, if anything.
    QString recover(const Kind &kind, const Setup &setup, const QString &mode);

    QString m_bin;
    QTemporaryDir m_work;
    QString m_pairs;
    CrashKinds m_crashKinds;
    bool m_undo = false;
};

void TestPowerLoss::initTestCase()
{
    m_bin = qEnvironmentVariable("VELMORA_BIN_DIR");
    QVERIFY2(QFile::exists(helper()), "VELMORA_BIN_DIR must hold rename_helper");
    QVERIFY2(QFile::exists(cliProgram()), "VELMORA_BIN_DIR must hold velmora-cli");
    if (Strace::program().isEmpty())
        QSKIP("strace is not installed: it records the batch's calls (apt-get install strace)");
    QVERIFY(m_work.isValid());
    m_pairs = m_work.filePath(QStringLiteral("pairs"));
    QVERIFY(writeAll(m_pairs, QByteArray(batchPairs)));
    m_crashKinds.make(m_work.path());
}

QString TestPowerLoss::runBefore(const Kind &kind, const Setup &setup) const
{
    if (!m_undo)
        return {};
    const TracedRun batch = runTraced(helper(), batchArgs(setup), setup.env, {}, kind.faults);
    if (!batch.problem.isEmpty() || contentsIn(setup.folder) != newNames())
        return QStringLiteral("the batch to undo did not complete: ") + batch.problem + listing(setup.folder);
    const QString store = setup.store().directory;
    QDir().mkpath(store + QStringLiteral(".before"));
    for (const QString &name : QDir(store).entryList(QDir::Files | QDir::Hidden)) {
        if (!QFile::copy(store + u'/' + name, store + QStringLiteral(".before/") + name))
            return QStringLiteral("cannot keep the journals aside");
    }
    return {};
}

QString TestPowerLoss::record(const Kind &kind, Trace &trace)
{
    Setup setup;
    if (!m_crashKinds.fresh(kind, setup))
        return QStringLiteral("cannot make the folder");
    const QString before = runBefore(kind, setup);
    if (!before.isEmpty())
        return before;
    const Recording recording = recordKillPoints(cutProgram(), cutArgs(setup), setup.env, kind.faults);
    if (!recording.problem.isEmpty())
        return recording.problem;
    if (contentsIn(setup.folder) != finished())
        return QStringLiteral("the recorded run did not complete: ") + listing(setup.folder);
    const QByteArray folder = FileName::encode(QDir(setup.folder).canonicalPath());
    const QByteArray store = FileName::encode(QDir(setup.store().directory).canonicalPath());
    trace.batch = batchOf(journalText(setup.store().directory));
    for (const KillPoint &point : recording.points) {
        const QByteArray path = firstPath(point.call);
        const QList<QByteArray> names = quotedStrings(point.call);
        const QByteArray &call = point.syscall;
        const bool inFolder = path == folder;
        std::optional<Change::Kind> change;
        if (inFolder && (call == "renameat2" || call == "renameat") && names.size() >= 2)
            change = Change::Rename;
        else if (inFolder && call == "linkat" && names.size() >= 2)
            change = Change::Link;
        else if (inFolder && call == "unlinkat" && !names.isEmpty())
            change = Change::Unlink;
        else if (inFolder && call == "openat" && point.call.contains("O_CREAT") && !names.isEmpty())
            change = Change::Create;
        if (change) {
            trace.changes.append({*change, names.at(0), names.value(1), point});
            trace.moments.append({Moment::Changed, point});
        } else if ((call == "fsync" || call == "fdatasync" || call == "syncfs") &&
                   (inFolder || path.startsWith(QByteArray(folder + '/')))) {
            trace.moments.append({Moment::FolderSynced, point});
        } else if ((call == "fsync" &&
                    (path == store || (path.startsWith(QByteArray(store + '/')) && path.endsWith(".journal")))) ||
                   call == "msync") {
            // The journal is the only file mapped: msync is the journal's. Its file written in full
            // counts once its folder is synced, since it only then has its name.
            trace.moments.append({Moment::JournalSynced, point});
        }
    }
    CrashKinds::discard(setup);
    if (trace.batch.isEmpty() || trace.changes.isEmpty())
        return QStringLiteral("the recording shows no batch");
    return {};
}

QList<State> TestPowerLoss::statesOf(const Trace &trace)
{
    QList<State> states;
    QSet<QString> seen;
    auto add = [&](const State &state) {
        if (!seen.contains(state.label())) {
            seen.insert(state.label());
            states.append(state);
        }
    };
    qsizetype made = 0;
    qsizetype durable = 0;
    State last{State::Missing, {}, 0, 0}; // the journal as its last sync left it
    qsizetype journalSyncs = 0;
    for (const Moment &moment : trace.moments)
        journalSyncs += moment.kind == Moment::JournalSynced ? 1 : 0;
    qsizetype syncsSeen = 0;
    auto addNow = [&] {
        for (qsizetype k = durable; k <= made; ++k) {
            State state = last;
            state.kept = k;
            add(state);
            // Once every move is made and until the journal's end is synced, the system may have
            // written every mark back while the folder keeps less. (Earlier, marks ahead of the folder
            // are those of a run stopped after a later change, above.)
            if (made == trace.changes.size() && syncsSeen > 0 && syncsSeen < journalSyncs)
                add({State::MarksAhead, {}, trace.changes.size(), k});
        }
    };
    addNow();
    for (const Moment &moment : trace.moments) {
        switch (moment.kind) {
        case Moment::Changed:
            ++made;
            // Stopped after this change, its marks written back, while the folder keeps a few less.
            if (syncsSeen > 0 && made < trace.changes.size()) {
                for (qsizetype k = std::max(durable, made - 4); k < made; ++k)
                    add({State::InMemory, moment.point, made, k});
            }
            break;
        case Moment::FolderSynced:
            durable = made;
            break;
        case Moment::JournalSynced:
            ++syncsSeen;
            last = {State::Synced, moment.point, made, 0};
            break;
        }
        addNow();
    }
    return states;
}

QString TestPowerLoss::build(const Kind &kind, const Trace &trace, const State &state, Setup &setup)
{
    if (!m_crashKinds.fresh(kind, setup))
        return QStringLiteral("cannot make the folder");
    const QString before = runBefore(kind, setup);
    if (!before.isEmpty())
        return before;
    const bool stopped = !state.stop.isNull();
    const TracedRun run = runTraced(cutProgram(), cutArgs(setup), setup.env, state.stop, kind.faults);
    if (!run.problem.isEmpty())
        return QStringLiteral("the batch could not be run: ") + run.problem;
    if (stopped && !stoppedWhereRecorded(run, state.stop))
        return QStringLiteral("the batch did not stop where recorded: ") + QString::fromLatin1(run.stoppedAfter);
    QString journalPath;
    const QByteArray journal = journalText(setup.store().directory, &journalPath);
    const QByteArray batch = batchOf(journal);
    if (batch.isEmpty())
        return QStringLiteral("the batch left no journal");
    const qsizetype made = stopped ? state.made : trace.changes.size();
    for (qsizetype j = made - 1; j >= state.kept; --j) {
        const QString why = takeBack(setup.folder, trace, j, batch);
        if (!why.isEmpty())
            return why;
    }
    for (qsizetype j = made; j < state.kept; ++j) {
        const QString why = bringForward(setup.folder, trace, j, batch);
        if (!why.isEmpty())
            return why;
    }
    switch (state.journal) {
    case State::Missing:
        QDir(setup.store().directory).removeRecursively();
        if (m_undo && !QDir().rename(setup.store().directory + QStringLiteral(".before"), setup.store().directory))
            return QStringLiteral("cannot put the batch's journals back");
        return {};
    case State::MarksAhead:
        return writeAll(journalPath, stillRunning(journal)) ? QString() : QStringLiteral("cannot write the journal");
    case State::Synced:
    case State::InMemory:
        break;
    }
    return {};
}

// Empty when every file of the batch is in the folder once, under its old or its new name, with its
// contents, and nothing else is (no temporary name, no placeholder): what a recovery must leave even
// where it cannot do all it was asked, which it then reports.
QString eachUnderOneOfItsNames(const Contents &now)
{
    QSet<QByteArray> seen;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const bool old = oldNames().contains(it.key()) && oldNames().value(it.key()) == it.value();
        const bool renamed = newNames().contains(it.key()) && newNames().value(it.key()) == it.value();
        if (!old && !renamed)
            return QStringLiteral("\"%1\" is under neither its old nor its new name")
                .arg(QString::fromLatin1(it.key()));
        if (seen.contains(it.value()))
            return QStringLiteral("file \"%1\" is there twice").arg(QString::fromLatin1(it.value()));
        seen.insert(it.value());
    }
    return seen.size() == oldNames().size() ? QString() : QStringLiteral("a file is missing");
}

QString TestPowerLoss::recover(const Kind &kind, const Setup &setup, const QString &mode)
{
    const Contents before = contentsIn(setup.folder);
    const bool half = before != oldNames() && before != newNames();
    if (half && !FindUnfinished(setup.folder, setup.store()))
        return QStringLiteral("the folder is half renamed, but the window would offer no recovery");
    const TracedRun recovery =
        runTraced(cliProgram(), {QStringLiteral("--recover"), mode, setup.folder}, setup.env, {}, kind.faults);
    if (!recovery.problem.isEmpty())
        return QStringLiteral("the recovery could not be run: ") + recovery.problem;
    if (recovery.crashed)
        return QStringLiteral("the recovery crashed: ") + output(recovery);
    const Contents now = contentsIn(setup.folder);
    QString what = eachUnderOneOfItsNames(now);
    if (!what.isEmpty())
        return what;
    const bool nothingToRecover = recovery.exitCode == 2 && recovery.err.contains("no unfinished batch");
    const bool finish = mode == QLatin1StringView("finish");
    // Done as asked, or a file that could not be is reported (exit 1).
    if (recovery.exitCode == 0 && now != (finish ? finished() : rolledBack()))
        return QStringLiteral("the recovery says it is done, but the folder is not what was asked for: '%1'")
            .arg(output(recovery));
    if (nothingToRecover && now != oldNames() && now != newNames())
        return QStringLiteral("it says there is no unfinished batch, but the folder is half renamed");
    if (!nothingToRecover && recovery.exitCode != 0 && recovery.exitCode != 1)
        return QStringLiteral("the recovery exited %1: '%2'").arg(recovery.exitCode).arg(output(recovery));
    return takesNextBatch(setup);
}

void TestPowerLoss::batchCutAtEachState_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("undo");
    for (const bool undo : {false, true}) {
        for (const char *kind : {"noreplace", "placeholder", "exfat"})
            QTest::addRow("%s%s", kind, undo ? ", undo" : "") << QString::fromLatin1(kind) << undo;
    }
}

void TestPowerLoss::batchCutAtEachState()
{
    QFETCH(QString, kind);
    QFETCH(bool, undo);
    m_undo = undo;
    const Kind k = m_crashKinds.kind(kind);
    if (!k.whyNot.isEmpty())
        QSKIP(qPrintable(k.whyNot));
    Trace trace;
    const QString problem = record(k, trace);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QList<State> states = statesOf(trace);
    QStringList failures;
    for (const State &state : states) {
        for (const QString &mode : {QStringLiteral("finish"), QStringLiteral("rollback")}) {
            Setup setup;
            QString what = build(k, trace, state, setup);
            const QString was = listing(setup.folder);
            if (what.isEmpty())
                what = recover(k, setup, mode);
            if (!what.isEmpty())
                failures.append(QStringLiteral("%1, %2, %3: %4; the cut left: %5; now: %6")
                                    .arg(QLatin1StringView(QTest::currentDataTag()), state.label(), mode, what, was,
                                         listing(setup.folder)));
            CrashKinds::discard(setup);
        }
    }
    for (const QString &failure : std::as_const(failures))
        qWarning().noquote() << failure;
    qInfo().noquote() << QStringLiteral("%1: %2 changes in the folder, %3 states a power cut can leave, each "
                                        "finished and rolled back")
                             .arg(QLatin1StringView(QTest::currentDataTag()))
                             .arg(trace.changes.size())
                             .arg(states.size());
    QVERIFY2(failures.isEmpty(), "states not recovered: see the warnings above");
}

QTEST_GUILESS_MAIN(TestPowerLoss)
#include "tst_powerloss.moc"
