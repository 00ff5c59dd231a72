// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the rename tests can do on Linux only, beside the helpers of RenameTestFiles.h: the immutable
// attribute, programs stopped and killed at an exact system call (strace), and exFAT images mounted
// through FUSE.

#include "RenameTestFiles.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RenameTest {

// Makes a file or folder refuse every change, even to root (the immutable attribute of ext4 and
// others). Returns false where this system or file system does not allow it.
inline bool setImmutable(const QString &path, bool on)
{
    const int fd = ::open(FileName::encode(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Keeps a path unchangeable for as long as it lives.
class ImmutableGuard
{
public:
    explicit ImmutableGuard(const QString &path) : m_path(path), m_on(setImmutable(path, true)) {}
    ~ImmutableGuard()
    {
        if (m_on)
            setImmutable(m_path, false);
    }
    ImmutableGuard(const ImmutableGuard &) = delete;
    ImmutableGuard &operator=(const ImmutableGuard &) = delete;
    bool isOn() const { return m_on; }

private:
    QString m_path;
    bool m_on;
};

// ---------------------------------------------------------------------------------------------------------------
// Crashes at an exact system call, made from outside the program.
//
// A crash test stops a program right after one chosen system call and kills it there, with none of the
// program's own clean-up, as a crash or a kill would. strace does the stopping:
//
//     strace -f -qq -e trace=SYSCALL -e inject=SYSCALL:signal=SIGSTOP:when=N PROGRAM ...
//
// queues SIGSTOP when the N-th call of SYSCALL in a thread begins. The call still runs to its end, and the
// signal is taken on the way back to the program: it stops after that call has returned and before it does
// anything else. The test then kills it with SIGKILL. strace counts per thread, so N is the call's number
// among the calls of SYSCALL made by that one thread (the batch changes the disk on the main thread; the
// folder is read on another). strace tampers only with calls it traces: under trace=none, nothing happens.
//
// Other calls can be made to fail, as strace's inject=SYSCALL:error=ERRNO ("renameat2:error=EINVAL"): that
// is how a test gives a file system that lacks a feature, and it applies to every program run on it, with a
// kill point or without.

// The N-th call of one system call in one thread of a program: where to stop and kill it.
struct KillPoint
{
    QByteArray syscall;     // as strace names it: "renameat2", "openat", ...
    int ordinal = 0;        // among that thread's calls of `syscall`, from 1, as strace's when=N counts
    bool mainThread = true; // made by the program's first thread
    QByteArray call;        // the call as strace showed it in the run it was recorded from

    bool isNull() const { return syscall.isEmpty(); }
    QString label() const { return QString::fromLatin1(syscall + " #" + QByteArray::number(ordinal)); }
};

// The N-th call of `syscall` in the program's main thread.
inline KillPoint afterCall(const QByteArray &syscall, int ordinal)
{
    return {syscall, ordinal, true, {}};
}

namespace Strace {

inline QString program()
{
    return QStandardPaths::findExecutable(QStringLiteral("strace"));
}

// The calls that can change what is on disk; "?" keeps strace quiet about those this machine lacks.
constexpr char diskCalls[] = "?open,?openat,?creat,?write,?pwrite64,?writev,?pwritev,?pwritev2,?rename,?renameat,"
                             "?renameat2,?link,?linkat,?unlink,?unlinkat,?rmdir,?mkdir,?mkdirat,?symlink,?symlinkat,"
                             "?truncate,?ftruncate,?fallocate,?fsync,?fdatasync,?sync_file_range,?msync,?syncfs";

// The whole of a small file that may not report its size (those under /proc).
inline QByteArray readAll(const QString &path)
{
    QByteArray data;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return data;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        data.append(buffer, n);
    ::close(fd);
    return data;
}

// What strace -f -o wrote: every call with its two halves put together (a call another thread
// interrupted shows as "... <unfinished ...>", then "<... name resumed> ..."), numbered per thread and
// system call as strace's when=N counts them; and where an injected SIGSTOP was taken.
struct Log
{
    struct Call
    {
        qint64 thread = 0;
        QByteArray name;
        int ordinal = 0;
        QByteArray text; // as strace showed it: name, arguments, " = " and the result
    };
    QList<Call> calls;        // in the order they began
    qint64 firstThread = 0;   // the program's main thread: the first to show up
    qint64 stoppedThread = 0; // the thread that took the SIGSTOP, 0 when none did
    QByteArray stoppedAfter;  // the last call that thread finished before it

    explicit Log(const QByteArray &text)
    {
        QHash<qint64, QHash<QByteArray, int>> counts;
        QHash<qint64, qsizetype> open; // a thread's call that is waiting for its second half
        QHash<qint64, QByteArray> lastFinished;
        for (const QByteArray &line : text.split('\n')) {
            qsizetype digits = 0;
            while (digits < line.size() && line.at(digits) >= '0' && line.at(digits) <= '9')
                ++digits;
            if (digits == 0)
                continue;
            const qint64 thread = line.left(digits).toLongLong();
            const QByteArray rest = line.mid(digits).trimmed();
            if (firstThread == 0)
                firstThread = thread;
            if (rest.startsWith("--- SIGSTOP ")) {
                if (stoppedThread == 0) {
                    stoppedThread = thread;
                    stoppedAfter = lastFinished.value(thread);
                }
            } else if (rest.startsWith("<... ")) {
                const qsizetype resumed = rest.indexOf(" resumed>");
                const qsizetype at = open.value(thread, -1);
                open.remove(thread);
                if (resumed < 0 || at < 0)
                    continue;
                calls[at].text += rest.mid(resumed + 9);
                lastFinished.insert(thread, calls.at(at).text);
            } else if (!rest.startsWith("---") && !rest.startsWith("+++")) {
                const qsizetype paren = rest.indexOf('(');
                if (paren <= 0)
                    continue;
                Call call{thread, rest.left(paren), ++counts[thread][rest.left(paren)], rest};
                static const QByteArray unfinished = " <unfinished ...>";
                if (call.text.endsWith(unfinished)) {
                    call.text.chop(unfinished.size());
                    open.insert(thread, calls.size());
                } else {
                    lastFinished.insert(thread, call.text);
                }
                calls.append(call);
            }
        }
    }
};

// The descriptor a call works on, when strace -y shows it as a file: "7</music/a.journal>" gives 7 and the path.
inline bool fileDescriptor(const QByteArray &text, int &fd, QByteArray &path)
{
    const qsizetype paren = text.indexOf('(');
    const qsizetype open = text.indexOf('<', paren);
    const qsizetype close = text.indexOf('>', open);
    if (paren < 0 || open < 0 || close < 0)
        return false;
    bool ok = false;
    fd = text.mid(paren + 1, open - paren - 1).toInt(&ok);
    path = text.mid(open + 1, close - open - 1);
    return ok;
}

// Whether a call, as strace -y showed it, changed what is on disk: it succeeded, and it creates, writes,
// renames, links, removes or syncs something. Opening counts when the file may be created or written;
// writing and syncing count on files only (not the standard streams, pipes, sockets or eventfds).
inline bool changesDisk(const QByteArray &name, const QByteArray &text)
{
    const qsizetype equals = text.lastIndexOf(" = ");
    if (equals < 0 || equals + 3 >= text.size() || text.at(equals + 3) == '-' || text.at(equals + 3) == '?')
        return false; // failed, or never returned
    static const QSet<QByteArray> always = {"rename",  "renameat",  "renameat2", "link",  "linkat",
                                            "unlink",  "unlinkat",  "rmdir",     "mkdir", "mkdirat",
                                            "symlink", "symlinkat", "truncate",  "msync", "creat"};
    if (always.contains(name))
        return true;
    if (name == "open" || name == "openat") {
        const qsizetype pathEnd = text.lastIndexOf("\", ", equals);
        if (pathEnd < 0)
            return false;
        QByteArray flags = text.mid(pathEnd + 3, equals - pathEnd - 3); // "O_WRONLY|O_CREAT, 0666)"
        for (const char end : {',', ')'}) {
            const qsizetype at = flags.indexOf(end);
            if (at >= 0)
                flags.truncate(at);
        }
        return flags.contains("O_CREAT") || flags.contains("O_WRONLY") || flags.contains("O_RDWR") ||
               flags.contains("O_TRUNC");
    }
    int fd = -1;
    QByteArray path;
    if (!fileDescriptor(text, fd, path) || fd <= 2 || !path.startsWith('/'))
        return false;
    return !path.startsWith("/dev/") && !path.startsWith("/proc/") && !path.startsWith("/memfd:");
}

// A call's text with what differs from one run to the next taken out: descriptors' paths, the folders in
// a path (the test's temporary folders), numbers and long hexadecimal runs (addresses, batch numbers).
inline QString shape(const QByteArray &call)
{
    QString text = QString::fromLatin1(call);
    static const QRegularExpression annotation(QStringLiteral("<[^<>]*>"));
    static const QRegularExpression folders(QStringLiteral("\"[^\"]*/"));
    static const QRegularExpression numbers(QStringLiteral("0x[0-9a-f]+|[0-9a-f]{8,}|[0-9]+"));
    text.replace(annotation, QString());
    text.replace(folders, QStringLiteral("\".../"));
    text.replace(numbers, QStringLiteral("#"));
    return text.simplified(); // strace pads short calls to line up their results
}

// The pid of strace's child (the program it runs), 0 while there is none.
inline qint64 tracee(qint64 stracePid)
{
    const QString children = QStringLiteral("/proc/%1/task/%1/children").arg(stracePid);
    return readAll(children).trimmed().split(' ').value(0).toLongLong();
}

// The state letter of a process in /proc/PID/stat: 'T' stopped, 't' stopped by its tracer, ...
inline char state(qint64 pid)
{
    const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype name = stat.lastIndexOf(')'); // the program name in between may hold anything
    return name >= 0 && name + 2 < stat.size() ? stat.at(name + 2) : 0;
}

} // namespace Strace

// Runs a program with the given arguments and environment under strace, every call in `faults` made to
// fail ("renameat2:error=EINVAL"). With a kill point, the program is stopped right after that call has
// returned and killed there with SIGKILL; when it never makes that call, it runs to its end.
//
// A stopped tracee and a tracee at any of its system calls both read as 't' in /proc, so the stop is
// known by strace's own report of it ("--- stopped by SIGSTOP ---", in its log); then the program, the
// child of strace, is confirmed stopped in /proc and killed. strace then ends as its tracee did.
inline TracedRun runTraced(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                           const KillPoint &killAt = {}, const QStringList &faults = {})
{
    TracedRun result;
    if (killAt.isNull() && faults.isEmpty()) { // nothing for strace to do
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, args);
        if (!p.waitForFinished(180000)) {
            result.problem = QStringLiteral("it did not run, or did not end within three minutes: ") + p.errorString();
            p.kill();
            p.waitForFinished(-1);
        }
        result.crashed = p.exitStatus() == QProcess::CrashExit;
        result.exitCode = result.crashed ? -1 : p.exitCode();
        result.out = p.readAllStandardOutput();
        result.err = p.readAllStandardError();
        return result;
    }
    const QString strace = Strace::program();
    if (strace.isEmpty()) {
        result.problem = QStringLiteral("strace is not installed");
        return result;
    }
    // strace tampers only with the calls it traces: every call made to fail, and the killing one, is
    // traced (which also shows in the log which call the program stopped after).
    QStringList traced;
    for (const QString &fault : faults)
        traced.append(fault.section(u':', 0, 0));
    const QString syscall = QString::fromLatin1(killAt.syscall);
    if (!killAt.isNull() && traced.contains(syscall)) {
        result.problem = QStringLiteral("%1 is made to fail on every call: it cannot be a kill point").arg(syscall);
        return result;
    }
    if (!killAt.isNull())
        traced.append(syscall);
    const QTemporaryDir logDir;
    const QString log = logDir.filePath(QStringLiteral("strace.log"));
    QStringList straceArgs{QStringLiteral("-f"),
                           QStringLiteral("-qq"),
                           QStringLiteral("-o"),
                           log,
                           QStringLiteral("-e"),
                           QStringLiteral("trace=") + (traced.isEmpty() ? QStringLiteral("none") : traced.join(u','))};
    // Without a kill point, --seccomp-bpf stops the program only at the calls made to fail, which is
    // faster; it cannot serve a kill point, since strace injects no signal at the stops it brings.
    if (killAt.isNull())
        straceArgs << QStringLiteral("--seccomp-bpf");
    else
        straceArgs << QStringLiteral("-e")
                   << QStringLiteral("inject=%1:signal=SIGSTOP:when=%2").arg(syscall).arg(killAt.ordinal);
    for (const QString &fault : faults)
        straceArgs << QStringLiteral("-e") << QStringLiteral("inject=") + fault;
    straceArgs << QStringLiteral("--") << program << args;

    QProcess p;
    p.setProcessEnvironment(env);
    p.start(strace, straceArgs);
    if (!p.waitForStarted()) {
        result.problem = QStringLiteral("strace did not start: ") + p.errorString();
        return result;
    }
    const qint64 stracePid = p.processId();
    QFile logFile(log);
    QByteArray seen; // the end of the log read so far, for a report cut across two reads
    QElapsedTimer clock;
    clock.start();
    bool stopped = false;
    while (p.state() != QProcess::NotRunning && !p.waitForFinished(2)) {
        if (!killAt.isNull() && (logFile.isOpen() || logFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered))) {
            seen = seen.right(64) + logFile.readAll();
            stopped = seen.contains("--- stopped by SIGSTOP ---");
        }
        if (stopped || clock.hasExpired(180000))
            break;
    }
    qint64 pid = 0;
    if (p.state() != QProcess::NotRunning) {
        pid = Strace::tracee(stracePid);
        if (pid <= 0) // no /proc/PID/task/TID/children here: the log names the thread that stopped
            pid = Strace::Log(Strace::readAll(log)).stoppedThread;
        while (stopped && pid > 0 && Strace::state(pid) != 't' && Strace::state(pid) != 'T' &&
               !clock.hasExpired(180000))
            QThread::msleep(1);
        if (pid > 0)
            ::kill(pid_t(pid), SIGKILL);
        if (!stopped) {
            result.problem = QStringLiteral("it neither stopped nor ended within three minutes");
            p.kill();
        }
        p.waitForFinished(-1);
    }
    result.crashed = p.exitStatus() == QProcess::CrashExit;
    result.exitCode = result.crashed ? -1 : p.exitCode();
    result.out = p.readAllStandardOutput();
    result.err = p.readAllStandardError();
    if (stopped) {
        const Strace::Log calls(Strace::readAll(log));
        result.killed = true;
        result.stoppedAfter = calls.stoppedAfter;
        result.inMainThread = calls.stoppedThread == pid;
    } else if (result.err.startsWith("strace: ") || result.err.contains("\nstrace: ")) {
        result.problem = QString::fromLocal8Bit(result.err).trimmed();
    }
    return result;
}

// A plain run of a program under strace (with the same `faults` as the runs to be killed): every call
// that changed the disk, in the order it was made. Each is a kill point for runTraced.
struct Recording
{
    Run run;                 // the program's own exit and output
    QList<KillPoint> points; // every call that changed the disk
    QString problem;         // why there is no recording
};

inline Recording recordKillPoints(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                                  const QStringList &faults = {})
{
    Recording result;
    const QString strace = Strace::program();
    if (strace.isEmpty()) {
        result.problem = QStringLiteral("strace is not installed");
        return result;
    }
    const QTemporaryDir logDir;
    const QString log = logDir.filePath(QStringLiteral("strace.log"));
    QStringList straceArgs{QStringLiteral("-f"),
                           QStringLiteral("-qq"),
                           QStringLiteral("-y"),
                           QStringLiteral("-o"),
                           log,
                           QStringLiteral("-e"),
                           QStringLiteral("trace=") + QLatin1StringView(Strace::diskCalls)};
    for (const QString &fault : faults) // traced, or strace would not make them fail
        straceArgs.last() += u',' + fault.section(u':', 0, 0);
    for (const QString &fault : faults)
        straceArgs << QStringLiteral("-e") << QStringLiteral("inject=") + fault;
    straceArgs << QStringLiteral("--") << program << args;
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(strace, straceArgs);
    if (!p.waitForFinished(180000)) {
        result.problem = QStringLiteral("strace did not run, or did not end within three minutes: ") + p.errorString();
        p.kill();
        p.waitForFinished(-1);
        return result;
    }
    result.run = {p.exitStatus() == QProcess::CrashExit, p.exitCode(), p.readAllStandardOutput(),
                  p.readAllStandardError()};
    if (result.run.err.startsWith("strace: ") || result.run.err.contains("\nstrace: ")) {
        result.problem = QString::fromLocal8Bit(result.run.err).trimmed();
        return result;
    }
    const Strace::Log calls(Strace::readAll(log));
    for (const Strace::Log::Call &call : calls.calls) {
        if (Strace::changesDisk(call.name, call.text))
            result.points.append({call.name, call.ordinal, call.thread == calls.firstThread, call.text});
    }
    return result;
}

// Whether a killed run stopped after the call its kill point was recorded from. Where a program does not
// make the same calls in the same order each time, the N-th call of a kind is not the same call.
inline bool stoppedWhereRecorded(const TracedRun &run, const KillPoint &point)
{
    return run.killed && run.inMainThread == point.mainThread &&
           Strace::shape(run.stoppedAfter) == Strace::shape(point.call);
}

// An exFAT image mounted through FUSE for as long as this lives: a case-insensitive file system without
// atomic no-replace renames, hard links or inode numbers of its own. Mounting needs root.
class ExfatMount
{
public:
    ExfatMount() = default;
    ~ExfatMount()
    {
        if (m_mounted)
            tool(QStringLiteral("umount"), {m_path});
        if (!m_loop.isEmpty())
            tool(QStringLiteral("losetup"), {QStringLiteral("-d"), m_loop});
    }
    ExfatMount(const ExfatMount &) = delete;
    ExfatMount &operator=(const ExfatMount &) = delete;

    // Makes a 16 MB image in `work` and mounts it on work/mnt. Empty when it is mounted; otherwise why
    // it cannot be, for a skip message.
    QString mount(const QString &work)
    {
        if (::geteuid() != 0)
            return QStringLiteral("mounting an exFAT image needs root (loop device and FUSE)");
        const QString image = work + QStringLiteral("/exfat.img");
        const QString mountPoint = work + QStringLiteral("/mnt");
        QFile f(image);
        if (!QDir().mkpath(mountPoint) || !f.open(QIODevice::WriteOnly) || !f.resize(16 * 1024 * 1024))
            return QStringLiteral("cannot make an image file in %1").arg(work);
        f.close();
        QString why = tool(QStringLiteral("mkfs.exfat"), {image});
        QByteArray loop;
        if (why.isEmpty())
            why = tool(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image}, &loop);
        if (!why.isEmpty())
            return QStringLiteral("cannot make an exFAT image here (%1); scripts/install-deps.sh installs "
                                  "exfatprogs and exfat-fuse")
                .arg(why);
        m_loop = QString::fromLocal8Bit(loop);
        why = tool(QStringLiteral("mount.exfat-fuse"), {m_loop, mountPoint});
        if (!why.isEmpty())
            return QStringLiteral("cannot mount the exFAT image (%1)").arg(why);
        m_mounted = true;
        m_path = mountPoint;
        return {};
    }

    const QString &path() const { return m_path; }

private:
    // Runs a system tool; empty when it worked, otherwise what it said.
    static QString tool(const QString &program, const QStringList &args, QByteArray *out = nullptr)
    {
        const QString path =
            QStandardPaths::findExecutable(program, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                                     QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
        if (path.isEmpty())
            return program + QStringLiteral(" is not installed");
        QProcess p;
        p.start(path, args);
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        if (out)
            *out = p.readAllStandardOutput().trimmed();
        return {};
    }

    QString m_path;
    QString m_loop;
    bool m_mounted = false;
};

} // namespace RenameTest
