// SPDX-License-Identifier: GPL-3.0-or-later
// Windows sends no SIGTERM or SIGHUP to a window program: there is nothing to catch.
#include "window/QuitSignals.h"

QuitSignals::QuitSignals(std::function<void()> onQuit, QObject *parent) : QObject(parent), m_onQuit(std::move(onQuit))
{
}

QuitSignals::~QuitSignals() = default;
