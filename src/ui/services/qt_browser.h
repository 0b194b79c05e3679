// The user's browser, as the desktop names it (QDesktopServices).
#pragma once

#include "ui/services/browser.h"

namespace zelvorin {

class QtBrowser final : public Browser {
public:
    void openAddress(const QString& address) override;
};

} // namespace zelvorin
