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
    // The spooler queues what Qt hands it; a job it refused has left Qt's printer in its error
    // state, which the module checks first.
    return true;
}

} // namespace zelvorin::printing
