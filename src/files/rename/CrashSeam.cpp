// SPDX-License-Identifier: GPL-3.0-or-later
// Empty but in a build configured with VELMORA_CRASH_SEAM (see CrashSeam.h).
#include "files/rename/CrashSeam.h"

#ifdef VELMORA_CRASH_SEAM

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cstdio>

namespace CrashSeam {

void before(const char *call)
{
    static std::atomic<qint64> counted{0};
    // Read once, at the first call. Unset or not a number gives 0, which the count, starting at 1,
    // does not match, so nothing is stopped.
    static const qint64 stopAt = qEnvironmentVariable("VELMORA_CRASH_AT").toLongLong();
    static const QByteArray log = qgetenv("VELMORA_CRASH_LOG");
    const qint64 number = ++counted;
    if (!log.isEmpty()) {
        if (FILE *out = std::fopen(log.constData(), "ab")) {
            std::fprintf(out, "%lld %s\n", static_cast<long long>(number), call);
            std::fclose(out);
        }
    }
    if (number == stopAt)
        endAsKilled();
}

} // namespace CrashSeam

#endif // VELMORA_CRASH_SEAM
