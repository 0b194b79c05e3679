// The program's own services for the windows: one Qt implementation a seam, each in a file of
// its own, owned here for the whole run.
#pragma once

#include "ui/services/qt_browser.h"
#include "ui/services/qt_file_dialogs.h"
#include "ui/services/qt_messages.h"
#include "ui/services/qt_printer.h"
#include "ui/services/seeded_random_draw.h"
#include "ui/services/services.h"

namespace zelvorin {

struct QtServices {
    QtMessages messages;
    QtBrowser browser;
    QtFileDialogs fileDialogs;
    QtPrinter printer;
    SeededRandomDraw randomDraw;

    operator Services() { return {messages, browser, fileDialogs, printer, randomDraw}; }
};

} // namespace zelvorin
