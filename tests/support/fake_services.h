// Every seam of the program recorded at once, as the window tests use them: each part is the
// recording fake of one seam (fake_messages.h, fake_browser.h, fake_file_dialogs.h,
// fake_printer.h, fake_random_draw.h, and the shell's fake_session.h), so a test fills the
// answers and reads what the program did by the part's own names (`answers`, `openedAddresses`,
// `endings` ...). Hand it to a window as its Services and to the shell as its Session too.
// Nothing here opens a real dialog.
#pragma once

#include "fake_browser.h"
#include "fake_file_dialogs.h"
#include "fake_messages.h"
#include "fake_printer.h"
#include "fake_random_draw.h"
#include "fake_session.h"
#include "ui/services/services.h"

namespace zelvorin::testing {

class FakeServices final : public FakeMessages,
                           public FakeBrowser,
                           public FakeFileDialogs,
                           public FakePrinter,
                           public FakeRandomDraw,
                           public FakeSession {
public:
    operator Services() { return {*this, *this, *this, *this, *this}; }
};

} // namespace zelvorin::testing
