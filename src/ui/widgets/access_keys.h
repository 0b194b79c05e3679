// Access keys that act at once, in every window of the program.
#pragma once

namespace zelvorin {

// Makes every button's access key (Alt and its underlined letter) press the button at once, in
// the key press's own frame, in every window of the program. Qt 6.4's QAbstractButton answers
// the access key with animateClick(): it shows the pressed look and acts 100 ms later. An access
// key that more than one control claims still only moves the focus, as in Qt. Call once the
// application exists; later calls do nothing.
void installInstantAccessKeys();

} // namespace zelvorin
