#include "ui/printing/print_module.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QString>
#include <QTextDocument>
#include <chrono>
#include <cups/cups.h>

namespace {

using Clock = std::chrono::steady_clock;

// Called while a connection waits for the server: go on waiting until the time limit.
int waitUntilDeadline(http_t*, void* deadline) {
    return Clock::now() < *static_cast<const Clock::time_point*>(deadline) ? 1 : 0;
}

} // namespace

int zelvorin_ask_print_server(int timeoutMs) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The server the library would ask (CUPS_SERVER, client.conf, or the local one).
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                timeoutMs, nullptr);
    if (!http) {
        return Clock::now() < deadline ? ZelvorinPrintServerUnreachable : ZelvorinPrintServerSilent;
    }
    // Every wait for the server asks waitUntilDeadline, every tenth of a second, whether to go
    // on; past the deadline the request fails.
    httpSetTimeout(http, 0.1, waitUntilDeadline, const_cast<Clock::time_point*>(&deadline));
    ipp_t* answer = cupsDoRequest(http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    // Any answer counts, "no default printer" included; none came when the library made up an
    // error of its own.
    const bool answered =
        answer != nullptr || (cupsLastError() != IPP_STATUS_ERROR_INTERNAL &&
                              cupsLastError() != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE);
    ippDelete(answer);
    httpClose(http);
    return answered ? ZelvorinPrintServerAnswered : ZelvorinPrintServerSilent;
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
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted) {
        return false;
    }
    // Qt hands the job to the print server when the printing ends and drops the server's
    // answer, so a queue that rejects jobs would pass for printed. That answer is still the
    // last status of the server's library on this thread.
    const ipp_status_t answer = cupsLastError();
    return answer >= IPP_STATUS_OK && answer <= IPP_STATUS_OK_EVENTS_COMPLETE;
}
