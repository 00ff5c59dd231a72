// SPDX-License-Identifier: GPL-3.0-or-later
// The seam's stop where there are signals: the kill itself.
#include "files/rename/CrashSeam.h"

#ifdef VELMORA_CRASH_SEAM

#include <csignal>

namespace CrashSeam {

void endAsKilled()
{
    std::raise(SIGKILL);
}

} // namespace CrashSeam

#endif // VELMORA_CRASH_SEAM
