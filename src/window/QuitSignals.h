// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A polite request to end the program (SIGTERM from a session ending or a `kill`, SIGHUP, SIGINT
// in a terminal) turned into a call on the GUI thread, so the window closes as its Close button
// would: a batch of renames in flight is waited for, never cut short. Where the system has no such
// signals, it does nothing.

#include <QObject>

#include <functional>

class QSocketNotifier;

class QuitSignals final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuitSignals)

public:
    // `onQuit` runs on the GUI thread each time one of the signals arrives. One instance at a time.
    explicit QuitSignals(std::function<void()> onQuit, QObject *parent = nullptr);
    ~QuitSignals() override;

private:
    std::function<void()> m_onQuit;
    QSocketNotifier *m_notifier = nullptr;
};
