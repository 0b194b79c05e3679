// The printer for the tests: a default printer or none, as the test says, and the text of each
// document printed.
#pragma once

#include "ui/services/printer.h"

#include <QStringList>
#include <QTextDocument>
#include <functional>

namespace zelvorin::testing {

class FakePrinter : public Printer {
public:
    bool hasDefaultPrinter(QString* whyNone) override {
        if (duringPrinterLookup) {
            duringPrinterLookup();
        }
        if (!hasPrinter && whyNone) {
            *whyNone = noPrinterReason;
        }
        return hasPrinter;
    }
    bool printToDefaultPrinter(const QTextDocument& document) override {
        printed << document.toPlainText();
        return printSucceeds;
    }

    bool hasPrinter = true;
    QString noPrinterReason; // why there is no printer, when there is none
    bool printSucceeds = true;
    std::function<void()> duringPrinterLookup; // runs while the default printer is looked up
    QStringList printed;
};

} // namespace zelvorin::testing
