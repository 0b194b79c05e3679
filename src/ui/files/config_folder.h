// Where the user's configuration lies: the program's settings and Qt's dialog state.
#pragma once

#include <QString>

namespace zelvorin {

// The user's configuration folder (~/.config, or $XDG_CONFIG_HOME on Linux).
QString configFolder();

} // namespace zelvorin
