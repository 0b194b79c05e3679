#include "ui/printing/print_module.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QString>
#include <QTextDocument>
#include <cups/cups.h>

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
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted) {
        return false;
    }
    // Qt hands the job to the print server when the printing ends and drops the server's
    // answer, so a queue that rejects jobs would pass for printed. That answer is still the
    // last status of the server's library on this thread.
    const ipp_status_t answer = cupsLastError();
    return answer >= IPP_STATUS_OK && answer <= IPP_STATUS_OK_EVENTS_COMPLETE;
}
