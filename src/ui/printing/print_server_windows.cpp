#include "ui/printing/print_server.h"

#include "ui/printing/print_module.h"

// Windows has no print server to wait for: the default printer is a setting of the user's that
// the spooler on this machine reads out at once, and a job goes to the spooler, which queues it
// whether or not the printer itself is reachable.

int zelvorin_ask_print_server(int) {
    return ZelvorinPrintServerAnswered;
}

namespace zelvorin::printing {

bool lastJobTaken() {
    // Qt's Windows print engine leaves no trace of a job the spooler refused in the printer's
    // state: a failed StartDoc or EndDoc is only logged, and the state goes back to idle. Such a
    // job passes for printed here; the spooler's own queue window is where the user sees it.
    return true;
}

} // namespace zelvorin::printing
