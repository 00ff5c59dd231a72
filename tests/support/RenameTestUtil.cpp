// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenameTestUtil.h"

#include "files/FileName.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace RenameTest {

bool setImmutable(const QString &path, bool on)
{
    // Read-only access is enough for the flag calls, and an immutable file could not be opened for
    // writing when the flag is to be taken off. O_NONBLOCK keeps the open from waiting if the path
    // is a FIFO.
    const int fd = ::open(FileName::encode(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // The present flags are read first and one bit is changed in them, because setting replaces
    // the whole set and would drop the file's other attributes. A refusal, as for a user without
    // the privilege, returns false.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

KillPoint afterCall(const QByteArray &syscall, int ordinal)
{
    // A point named by hand: in the main thread, with no recorded call text. stoppedWhereRecorded
    // compares that text, so it suits the points of recordKillPoints and not this one.
    return {syscall, ordinal, true, {}};
}

namespace Strace {

QString program()
{
    return QStandardPaths::findExecutable(QStringLiteral("strace"));
}

QByteArray readAll(const QString &path)
{
    QByteArray data;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return data;
    char buffer[4096];
    ssize_t n;
    // Read until nothing more comes rather than by size, since files under /proc report a size of
    // zero.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        data.append(buffer, n);
    ::close(fd);
    return data;
}

// Reads the log of strace -f, where each line starts with a thread id. Lines of different threads
// may interleave, so the counts, the open call and the last finished call are all kept per thread.
// Ordinals count per thread and call name from 1, which is how strace's when= counts in runTraced.
Log::Log(const QByteArray &text)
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
        // The thread of the first usable line is remembered; recordKillPoints takes it for the
        // main thread.
        if (firstThread == 0)
            firstThread = thread;
        // This is the signal's delivery line; the later "--- stopped by SIGSTOP ---" does not
        // match and is skipped. Only the first stop is kept, with the call that thread had
        // finished last.
        if (rest.startsWith("--- SIGSTOP ")) {
            if (stoppedThread == 0) {
                stoppedThread = thread;
                stoppedAfter = lastFinished.value(thread);
            }
        } else if (rest.startsWith("<... ")) {
            // Joins the two halves of a call that another thread's line cut in two. "write(3, "a",
            // 1 <unfinished ...>" and later "<... write resumed>) = 1" become "write(3, "a", 1) =
            // 1"; the 9 skips " resumed>". The call keeps the place and ordinal of its first half.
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
                // The size before the append below is the index this call is about to get.
                open.insert(thread, calls.size());
            } else {
                lastFinished.insert(thread, call.text);
            }
            calls.append(call);
        }
    }
}

// Takes apart a first argument as strace -y prints it: "write(5</tmp/a>, ..." gives 5 and
// "/tmp/a". When the argument is no number, as with AT_FDCWD, the result is false and the outputs
// must not be used.
bool fileDescriptor(const QByteArray &text, int &fd, QByteArray &path)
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

bool changesDisk(const QByteArray &name, const QByteArray &text)
{
    // The last " = " is the one before the result; an earlier one may be part of the data, as in
    // write(3</tmp/a>, "x = y", 5) = 5.
    const qsizetype equals = text.lastIndexOf(" = ");
    if (equals < 0 || equals + 3 >= text.size() || text.at(equals + 3) == '-' || text.at(equals + 3) == '?')
        return false; // failed, or never returned
    static const QSet<QByteArray> always = {"rename",  "renameat",  "renameat2", "link",  "linkat",
                                            "unlink",  "unlinkat",  "rmdir",     "mkdir", "mkdirat",
                                            "symlink", "symlinkat", "truncate",  "msync", "creat"};
    if (always.contains(name))
        return true;
    if (name == "open" || name == "openat") {
        // The flags start after the quote, comma and space that end the path. Cutting at the first
        // comma drops the mode, and cutting at the bracket serves a call without one. A plain
        // O_RDONLY open therefore does not count as a change.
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
    // For the remaining calls the target decides. Standard streams are left out by number, and
    // pipes and sockets because -y shows them as "pipe:[...]" or "socket:[...]", without a leading
    // slash.
    if (!fileDescriptor(text, fd, path) || fd <= 2 || !path.startsWith('/'))
        return false;
    return !path.startsWith("/dev/") && !path.startsWith("/proc/") && !path.startsWith("/memfd:");
}

// Reduces a call to what stays the same between two runs in different folders.
// `openat(AT_FDCWD</t/x>, "/t/x/a", O_RDONLY) = 3</t/x/a>` becomes `openat(AT_FDCWD, ".../a",
// O_RDONLY) = #`. The annotations have to go because recordKillPoints runs strace with -y and
// runTraced does not.
QString shape(const QByteArray &call)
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

qint64 tracee(qint64 stracePid)
{
    const QString children = QStringLiteral("/proc/%1/task/%1/children").arg(stracePid);
    // The first child of strace is the program. A missing or empty file gives 0, which runTraced
    // takes as not found.
    return readAll(children).trimmed().split(' ').value(0).toLongLong();
}

char state(qint64 pid)
{
    const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(pid));
    // The state letter stands two places after the last bracket: "12 (my) prog) t 1" gives 't'. A
    // process that is gone gives 0.
    const qsizetype name = stat.lastIndexOf(')'); // the program name in between may hold anything
    return name >= 0 && name + 2 < stat.size() ? stat.at(name + 2) : 0;
}

} // namespace Strace

// Has strace send SIGSTOP as the chosen call returns, watches the log for the stop, then kills the
// halted program, so nothing after that call is carried out. If the program ends before reaching
// the point, `killed` stays false and `problem` stays empty, so a caller must look at both.
TracedRun runTraced(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                    const KillPoint &killAt, const QStringList &faults)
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
    // A fault is written as strace's inject takes it, call name first: "rename:error=EIO" adds
    // "rename" to the traced calls.
    for (const QString &fault : faults)
        traced.append(fault.section(u':', 0, 0));
    const QString syscall = QString::fromLatin1(killAt.syscall);
    if (!killAt.isNull() && traced.contains(syscall)) {
        result.problem = QStringLiteral("%1 is made to fail on every call: it cannot be a kill point").arg(syscall);
        return result;
    }
    if (!killAt.isNull())
        traced.append(syscall);
    // The folder and the log in it last until this function returns, so the log can still be read
    // after the program is dead.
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
    // The "--" keeps strace from taking the program's own options for its own.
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
        // strace may not have created the log yet, so opening is tried again on each round.
        // Unbuffered reading lets each round pick up what was appended since the last.
        if (!killAt.isNull() && (logFile.isOpen() || logFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered))) {
            // The searched text has 26 characters, so the 64 kept from before are enough to
            // complete it wherever a read cut it.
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
        // Waits until the thread is at rest, 't' when its tracer holds it and 'T' when it is
        // stopped, under the same three-minute clock as the loop above.
        while (stopped && pid > 0 && Strace::state(pid) != 't' && Strace::state(pid) != 'T' &&
               !clock.hasExpired(180000))
            QThread::msleep(1);
        // The program is killed itself, since ending only strace could let it run on. The check
        // matters: kill with 0 would signal the test's own process group.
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
        // A process id is also the id of its main thread, so equality means that the main thread
        // made the call.
        result.inMainThread = calls.stoppedThread == pid;
    } else if (result.err.startsWith("strace: ") || result.err.contains("\nstrace: ")) {
        result.problem = QString::fromLocal8Bit(result.err).trimmed();
    }
    return result;
}

// Lets the program run to its end once and turns each successful disk change into a point for
// runTraced. The ordinals hold only for a run that makes the same calls, so the later run needs
// the same arguments, faults and starting folder contents.
Recording recordKillPoints(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                           const QStringList &faults)
{
    Recording result;
    const QString strace = Strace::program();
    if (strace.isEmpty()) {
        result.problem = QStringLiteral("strace is not installed");
        return result;
    }
    const QTemporaryDir logDir;
    const QString log = logDir.filePath(QStringLiteral("strace.log"));
    // The -y option prints the path behind each descriptor, which changesDisk needs to judge calls
    // such as write.
    QStringList straceArgs{QStringLiteral("-f"),
                           QStringLiteral("-qq"),
                           QStringLiteral("-y"),
                           QStringLiteral("-o"),
                           log,
                           QStringLiteral("-e"),
                           QStringLiteral("trace=") + QLatin1StringView(Strace::diskCalls)};
    // The trace= list must still be the last argument here, as the names are added to its end; the
    // inject options may only follow afterwards.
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
    // Calls that change nothing give no point but still count: if a thread's first openat only
    // reads and its second creates a file, the point is openat with ordinal 2.
    for (const Strace::Log::Call &call : calls.calls) {
        if (Strace::changesDisk(call.name, call.text))
            result.points.append({call.name, call.ordinal, call.thread == calls.firstThread, call.text});
    }
    return result;
}

bool stoppedWhereRecorded(const TracedRun &run, const KillPoint &point)
{
    return run.killed && run.inMainThread == point.mainThread &&
           Strace::shape(run.stoppedAfter) == Strace::shape(point.call);
}

// Undone in reverse order, as the loop device is in use while mounted. The two checks are
// separate, so a device attached before a failed mount is still released.
ExfatMount::~ExfatMount()
{
    if (m_mounted)
        tool(QStringLiteral("umount"), {m_path});
    if (!m_loop.isEmpty())
        tool(QStringLiteral("losetup"), {QStringLiteral("-d"), m_loop});
}

// Returns an empty string on success, otherwise the reason, which a test can show. The steps
// depend on each other: image file, file system, loop device, mount.
QString ExfatMount::mount(const QString &work)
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
    // Runs only if the file system was made. With --show, losetup prints the device it chose, such
    // as /dev/loop0, and tool() trims the newline.
    if (why.isEmpty())
        why = tool(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image}, &loop);
    if (!why.isEmpty())
        return QStringLiteral("cannot make an exFAT image here (%1); scripts/install-deps.sh installs "
                              "exfatprogs and exfat-fuse")
            .arg(why);
    // Stored before mounting is tried, so that the destructor detaches the device even when the
    // mount fails.
    m_loop = QString::fromLocal8Bit(loop);
    why = tool(QStringLiteral("mount.exfat-fuse"), {m_loop, mountPoint});
    if (!why.isEmpty())
        return QStringLiteral("cannot mount the exFAT image (%1)").arg(why);
    m_mounted = true;
    m_path = mountPoint;
    return {};
}

QString ExfatMount::tool(const QString &program, const QStringList &args, QByteArray *out)
{
    // The folders are given outright because the sbin ones are often not in PATH. findExecutable
    // then searches these alone.
    const QString path = QStandardPaths::findExecutable(program, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                                                  QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
    if (path.isEmpty())
        return program + QStringLiteral(" is not installed");
    QProcess p;
    p.start(path, args);
    // A tool that does not start, takes over 30 seconds, crashes or exits with anything but 0 ends
    // here, and `out` is left untouched.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    if (out)
        *out = p.readAllStandardOutput().trimmed();
    return {};
}

} // namespace RenameTest
