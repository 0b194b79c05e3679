// The ending signals on Windows: a console's control events (ending_signals.h says which event
// stands for which signal, and why a program without a console receives none).
#include "ui/files/ending_signals.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <windows.h>

namespace zelvorin {

namespace {

constexpr int kHandlerSlots = 4;

// What the control events' thread looks at: how many EndingSignalsHeld live (in any thread),
// and the handlers taken.
struct ControlEvents {
    std::mutex mutex;
    std::condition_variable released;
    int held = 0;
    void (*handlers[kHandlerSlots])(int) = {};
};

ControlEvents& controlEvents() {
    static ControlEvents events;
    return events;
}

int signalOf(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
        return SIGINT;
    case CTRL_BREAK_EVENT:
        return SIGBREAK;
    default: // the console closed, a logoff, a shutdown
        return SIGTERM;
    }
}

// Runs on a thread that the system starts for the event. The program ends once this returns
// FALSE and the handlers after it (in the end the system's own) return FALSE too.
BOOL WINAPI onControlEvent(DWORD event) {
    ControlEvents& events = controlEvents();
    std::unique_lock lock(events.mutex);
    events.released.wait_for(lock, std::chrono::milliseconds(kEndingHeldMilliseconds),
                             [&] { return events.held == 0; });
    void (*handlers[kHandlerSlots])(int) = {};
    std::copy(std::begin(events.handlers), std::end(events.handlers), handlers);
    lock.unlock();
    for (auto* handler : handlers) {
        if (handler) {
            handler(signalOf(event));
        }
    }
    return FALSE;
}

// The routine is added once and stays: with nothing held or taken it returns at once.
void listenToControlEvents() {
    static std::once_flag added;
    std::call_once(added, [] { ::SetConsoleCtrlHandler(onControlEvent, TRUE); });
}

} // namespace

EndingSignalsTaken::EndingSignalsTaken(void (*handler)(int)) {
    listenToControlEvents();
    ControlEvents& events = controlEvents();
    const std::lock_guard lock(events.mutex);
    for (int slot = 0; slot < kHandlerSlots; ++slot) {
        if (!events.handlers[slot]) {
            events.handlers[slot] = handler;
            slot_ = slot;
            return;
        }
    }
}

EndingSignalsTaken::~EndingSignalsTaken() {
    if (slot_ < 0) {
        return;
    }
    ControlEvents& events = controlEvents();
    const std::lock_guard lock(events.mutex);
    events.handlers[slot_] = nullptr;
}

EndingSignalsHeld::EndingSignalsHeld() {
    listenToControlEvents();
    ControlEvents& events = controlEvents();
    const std::lock_guard lock(events.mutex);
    ++events.held;
}

EndingSignalsHeld::~EndingSignalsHeld() {
    ControlEvents& events = controlEvents();
    {
        const std::lock_guard lock(events.mutex);
        --events.held;
    }
    events.released.notify_all();
}

} // namespace zelvorin
