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

// Whether the print server names a default printer.
Q_DECL_EXPORT bool zelvorin_has_default_printer();

// Prints `document` on the default printer: true when the printer and the print server took
// the job, false when there is no such printer or either refused it.
Q_DECL_EXPORT bool zelvorin_print_to_default_printer(const QTextDocument* document);
}
