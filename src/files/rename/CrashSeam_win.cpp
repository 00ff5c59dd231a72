// SPDX-License-Identifier: GPL-3.0-or-later
// The seam's stop on Windows: the process ends as TerminateProcess ends it from outside.
#include "files/rename/CrashSeam.h"

#ifdef VELMORA_CRASH_SEAM

#include <windows.h>

namespace CrashSeam {

void endAsKilled()
{
    TerminateProcess(GetCurrentProcess(), exitCode);
}

} // namespace CrashSeam

#endif // VELMORA_CRASH_SEAM
