// What a window asks of the outside world, one seam per concern: message boxes, the browser,
// file dialogs, the printer and the random draw. A window is handed these in its constructor
// and keeps them; nothing else of the outside world reaches it. The program hands it Qt's
// (QtServices, ui/services/qt_services.h); the tests hand it recording fakes, so no test ever
// opens a native dialog, a browser or a printer. What only the shell asks (the running copy, the
// settings, today's date, the end of the program) is its session, in ui/session/, which no
// window sees.
#pragma once

#include "ui/services/browser.h"
#include "ui/services/file_dialogs.h"
#include "ui/services/messages.h"
#include "ui/services/printer.h"
#include "ui/services/random_draw.h"

namespace zelvorin {

// The seams, each owned elsewhere for the whole run: copied freely, as the windows do.
struct Services {
    Messages& messages;
    Browser& browser;
    FileDialogs& fileDialogs;
    Printer& printer;
    RandomDraw& randomDraw;
};

} // namespace zelvorin
