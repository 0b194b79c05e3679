/*
 * Puts a working window on screen: sized, centred, shown, then made active.
 */
#include "ui/shell/window_showing.h"

#include "ui/style/window_style.h"

#include <QWidget>

namespace zelvorin {

void showWorkingWindow(QWidget& window) {
    window.adjustSize();
    moveToScreenCentre(window);
    window.show();
    window.activateWindow();
}

} // namespace zelvorin
