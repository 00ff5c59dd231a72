// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where no tracer can stop a batch at an exact system call (Windows), a test build stops it
// itself: each platform call that changes the disk is counted, and just before the one numbered
// VELMORA_CRASH_AT the process ends at once, as if killed. VELMORA_CRASH_LOG names a file that gets
// a line for each call counted ("<number> <call>"). Only a build configured with
// VELMORA_CRASH_SEAM=ON (the tests' own Windows build) has this; in every other build before() is
// empty, and the program reads neither variable.
namespace CrashSeam {

#ifdef VELMORA_CRASH_SEAM
void before(const char *call);
// Ends the process at once, with no unwinding, no flushing and no destructors: what a kill leaves
// (CrashSeam_posix.cpp, CrashSeam_win.cpp).
void endAsKilled();
#else
inline void before(const char *) {}
#endif

// The exit code of a process the seam ended.
inline constexpr int exitCode = 86;

} // namespace CrashSeam
