#include "ui/services/dialog_state.h"

// Qt's file dialog keeps its state in the registry on Windows, where no file of its can stand in
// the way: nothing to guard yet.

namespace zelvorin {

std::shared_ptr<DialogStateGuard> guardDialogState() {
    return nullptr;
}

void sweepStaleDialogFolders() {}

} // namespace zelvorin
