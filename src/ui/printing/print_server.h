#pragma once

// What the print module needs of the platform's print server beyond Qt's print support: one
// file a platform, print_server_posix.cpp (CUPS) and print_server_windows.cpp (the spooler).
// zelvorin_ask_print_server (print_module.h) is the other half of each.

namespace zelvorin::printing {

// Whether the print server took the job that Qt has just handed it on this thread: Qt drops the
// server's answer, so a queue that rejects jobs would otherwise pass for printed.
bool lastJobTaken();

} // namespace zelvorin::printing
