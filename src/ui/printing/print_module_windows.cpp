#include "ui/printing/print_module.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QString>
#include <QTextDocument>

// Windows has no print server to wait for: the default printer is a setting of the user's that
// the spooler on this machine reads out at once, and a job goes to the spooler, which queues it
// whether or not the printer itself is reachable.

int zelvorin_ask_print_server(int) {
    return ZelvorinPrintServerAnswered;
}

bool zelvorin_has_default_printer() {
    return !QPrinterInfo::defaultPrinter().isNull();
}

bool zelvorin_print_to_default_printer(const QTextDocument* document) {
    if (!document) {
        return false;
    }
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    if (!printer.isValid()) {
        return false;
    }
    // The job's name in the print queue (and the name a PDF printer gives the file).
    printer.setDocName(QStringLiteral("Zelvorin Report"));
    document->print(&printer);
    return printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
}
