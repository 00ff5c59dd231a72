// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the rename tests can do on Linux only, beside the helpers of RenameTestFiles.h: the immutable
// attribute, programs stopped and killed at an exact system call (strace), and exFAT images mounted
// through FUSE.

#include "RenameTestFiles.h"

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace RenameTest {

// Makes a file or folder refuse every change, even to root (the immutable attribute of ext4 and
// others). Returns false where this system or file system does not allow it.
bool setImmutable(const QString &path, bool on);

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
KillPoint afterCall(const QByteArray &syscall, int ordinal);

namespace Strace {

QString program();

// The calls that can change what is on disk; "?" keeps strace quiet about those this machine lacks.
constexpr char diskCalls[] = "?open,?openat,?creat,?write,?pwrite64,?writev,?pwritev,?pwritev2,?rename,?renameat,"
                             "?renameat2,?link,?linkat,?unlink,?unlinkat,?rmdir,?mkdir,?mkdirat,?symlink,?symlinkat,"
                             "?truncate,?ftruncate,?fallocate,?fsync,?fdatasync,?sync_file_range,?msync,?syncfs";

// The whole of a small file that may not report its size (those under /proc).
QByteArray readAll(const QString &path);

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

    explicit Log(const QByteArray &text);
};

// The descriptor a call works on, when strace -y shows it as a file: "7</music/a.journal>" gives 7 and the path.
bool fileDescriptor(const QByteArray &text, int &fd, QByteArray &path);

// Whether a call, as strace -y showed it, changed what is on disk: it succeeded, and it creates, writes,
// renames, links, removes or syncs something. Opening counts when the file may be created or written;
// writing and syncing count on files only (not the standard streams, pipes, sockets or eventfds).
bool changesDisk(const QByteArray &name, const QByteArray &text);

// A call's text with what differs from one run to the next taken out: descriptors' paths, the folders in
// a path (the test's temporary folders), numbers and long hexadecimal runs (addresses, batch numbers).
QString shape(const QByteArray &call);

// The pid of strace's child (the program it runs), 0 while there is none.
qint64 tracee(qint64 stracePid);

// The state letter of a process in /proc/PID/stat: 'T' stopped, 't' stopped by its tracer, ...
char state(qint64 pid);

} // namespace Strace

// Runs a program with the given arguments and environment under strace, every call in `faults` made to
// fail ("renameat2:error=EINVAL"). With a kill point, the program is stopped right after that call has
// returned and killed there with SIGKILL; when it never makes that call, it runs to its end.
//
// A stopped tracee and a tracee at any of its system calls both read as 't' in /proc, so the stop is
// known by strace's own report of it ("--- stopped by SIGSTOP ---", in its log); then the program, the
// child of strace, is confirmed stopped in /proc and killed. strace then ends as its tracee did.
TracedRun runTraced(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                    const KillPoint &killAt = {}, const QStringList &faults = {});

// A plain run of a program under strace (with the same `faults` as the runs to be killed): every call
// that changed the disk, in the order it was made. Each is a kill point for runTraced.
struct Recording
{
    Run run;                 // the program's own exit and output
    QList<KillPoint> points; // every call that changed the disk
    QString problem;         // why there is no recording
};

Recording recordKillPoints(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                           const QStringList &faults = {});

// Whether a killed run stopped after the call its kill point was recorded from. Where a program does not
// make the same calls in the same order each time, the N-th call of a kind is not the same call.
bool stoppedWhereRecorded(const TracedRun &run, const KillPoint &point);

// An exFAT image mounted through FUSE for as long as this lives: a case-insensitive file system without
// atomic no-replace renames, hard links or inode numbers of its own. Mounting needs root.
class ExfatMount
{
public:
    ExfatMount() = default;
    ~ExfatMount();
    ExfatMount(const ExfatMount &) = delete;
    ExfatMount &operator=(const ExfatMount &) = delete;

    // Makes a 16 MB image in `work` and mounts it on work/mnt. Empty when it is mounted; otherwise why
    // it cannot be, for a skip message.
    QString mount(const QString &work);

    const QString &path() const { return m_path; }

private:
    // Runs a system tool; empty when it worked, otherwise what it said.
    static QString tool(const QString &program, const QStringList &args, QByteArray *out = nullptr);

    QString m_path;
    QString m_loop;
    bool m_mounted = false;
};

} // namespace RenameTest
