// The program's printer: the system's default one, through print support that lies in a module
// of its own (ui/printing/print_module.h), loaded when the user first prints and kept.
#pragma once

#include "ui/services/printer.h"

namespace zelvorin {

class QtPrinter final : public Printer {
public:
    bool hasDefaultPrinter(QString* whyNone) override;
    bool printToDefaultPrinter(const QTextDocument& document) override;

private:
    // Print support, from its module (printModulePath()): loaded on first use and kept; false,
    // with both entry points null, when it could not be loaded.
    bool loadPrintModule();
    // The print server's answer (a ZelvorinPrintServer value) within `timeoutMs`, asked on a
    // thread of its own while this one goes on painting.
    int askPrintServer(int timeoutMs);

    bool printModuleTried_ = false;
    int (*askPrintServer_)(int timeoutMs) = nullptr;
    bool (*hasDefaultPrinter_)() = nullptr;
    bool (*printToDefaultPrinter_)(const QTextDocument* document) = nullptr;
};

// Where the printer loads print support from: the module in lib/zelvorin/ beside the folder
// that holds the program.
QString printModulePath();

} // namespace zelvorin
