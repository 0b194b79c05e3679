#include "ui/printing/print_module.h"

#include "ui/printing/print_server.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QString>
#include <QTextDocument>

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
    return zelvorin::printing::lastJobTaken();
}
