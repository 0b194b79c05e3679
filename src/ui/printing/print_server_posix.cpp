#include "ui/printing/print_server.h"

#include "ui/printing/print_module.h"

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

namespace zelvorin::printing {

bool lastJobTaken() {
    // Qt hands the job to the print server when the printing ends; that answer is still the
    // last status of the server's library on this thread.
    const ipp_status_t answer = cupsLastError();
    return answer >= IPP_STATUS_OK && answer <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

} // namespace zelvorin::printing
