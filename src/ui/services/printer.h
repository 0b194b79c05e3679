// The printer: the system's default one, printed to without a dialog. The program's own loads
// print support when first asked (QtPrinter, ui/services/qt_printer.h); the tests record what
// is printed.
#pragma once

#include <QString>

class QTextDocument;

namespace zelvorin {

// The longest the look-up of the default printer waits for the print server: one that has not
// answered by then counts as no printer.
inline constexpr int kPrinterLookupLimitMs = 2000;

class Printer {
public:
    virtual ~Printer() = default;

    // The system's default printer: whether there is one, and printing a document to it
    // without a dialog (false when the job failed). A print server that has not answered within
    // kPrinterLookupLimitMs (the windows painting meanwhile, and closing if asked to, which ends
    // the wait) counts as no printer; when there is none, `whyNone` gets the reason in words for
    // the user, or stays empty when simply none is set up.
    virtual bool hasDefaultPrinter(QString* whyNone) = 0;
    virtual bool printToDefaultPrinter(const QTextDocument& document) = 0;
};

} // namespace zelvorin
