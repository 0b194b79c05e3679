// The browser for the tests: records each address it is asked to open.
#pragma once

#include "ui/services/browser.h"

#include <QStringList>

namespace zelvorin::testing {

class FakeBrowser : public Browser {
public:
    void openAddress(const QString& address) override { openedAddresses << address; }

    QStringList openedAddresses;
};

} // namespace zelvorin::testing
