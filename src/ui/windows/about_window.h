// The about window, "frmAbout": what the program is, with two links to the product site.
// Always shown modally; OK or the close box end it.
#pragma once

#include "ui/style/window_style.h"
#include "ui/widgets/modal_window.h"

namespace zelvorin {

struct Services;

class AboutWindow : public ModalWindow {
    Q_OBJECT

public:
    explicit AboutWindow(const Services& services);
};

} // namespace zelvorin
