// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/QuitSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Carries a signal from its handler to the GUI thread over a socket pair: the handler writes one
// byte to end 0, and the notifier on end 1 runs the callback. The ends are file-wide because a
// signal handler is given no object to work on.
int pipeEnds[2] = {-1, -1}; // written by the handler, read on the GUI thread
constexpr int quitSignals[] = {SIGTERM, SIGHUP, SIGINT};

extern "C" void onQuitSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &byte, 1); // async-signal-safe
}

} // namespace

QuitSignals::QuitSignals(std::function<void()> onQuit, QObject *parent) : QObject(parent), m_onQuit(std::move(onQuit))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0)
        return;
    m_notifier = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // Non-blocking reads end the loop once the socket is empty; signals that arrive close
        // together may share one call.
        while (::read(pipeEnds[1], bytes, sizeof bytes) > 0) {
        }
        if (m_onQuit)
            m_onQuit();
    });
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : quitSignals)
        ::sigaction(signal, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    if (!m_notifier)
        return;
    // The handlers go before the ends close, so a later signal writes to no closed descriptor.
    for (const int signal : quitSignals)
        ::signal(signal, SIG_DFL);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}
