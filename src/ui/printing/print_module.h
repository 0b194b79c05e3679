#pragma once

// Print support, in a module of its own (zelvorin_printing) that the services load the first
// time the user prints (ui/services/qt_services.h). Only the module links Qt's print support and
// the print server's library, so a start that prints nothing neither maps nor relocates them.
//
// The module's whole interface is these two C functions, looked up by name.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QTextDocument;
QT_END_NAMESPACE

extern "C" {

// What the print server said when asked for its default printer, within a time limit.
enum ZelvorinPrintServer {
    ZelvorinPrintServerAnswered = 0,    // it answered (whether or not it has a default printer)
    ZelvorinPrintServerUnreachable = 1, // there is none to talk to (nothing listens, no such host)
    ZelvorinPrintServerSilent = 2,      // it did not answer within the time limit
};

// Asks the print server for its default printer on a connection of its own, giving up after
// `timeoutMs` milliseconds (its name looked up, the connection, the question and the answer
// together; only a host name that the system's resolver takes longer to look up may take
// longer). Safe to call from any thread; blocks the caller, so the services call it from one of
// their own.
Q_DECL_EXPORT int zelvorin_ask_print_server(int timeoutMs);

// Whether the print server names a default printer.
Q_DECL_EXPORT bool zelvorin_has_default_printer();

// Prints `document` on the default printer: true when the printer and the print server took
// the job, false when there is no such printer or either refused it (on Windows only a refusal
// that Qt's print engine reports: print_server_windows.cpp says which go unseen).
Q_DECL_EXPORT bool zelvorin_print_to_default_printer(const QTextDocument* document);
}
