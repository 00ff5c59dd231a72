// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// True when a folder entry with these attributes and this name (in the engine's byte form) is a
// file a listing shows.
bool IsListedWindowsFile(unsigned long attributes, const QByteArray &name);
