// Icons that the program draws or takes from Qt's own built-in pictures, so that no window,
// message box or file dialog of the program asks the desktop's icon theme for them. A name that
// the theme lacks is looked for in every folder the theme lists, under every icon folder (a
// per-user one without an icon cache included): over a thousand file look-ups for one icon, and
// a file dialog asks for a dozen as it is made.
#pragma once

#include <QAbstractFileIconProvider>
#include <QMessageBox>
#include <QPixmap>

namespace zelvorin {

// Makes the application's style give the standard icons (message boxes', buttons', a file
// dialog's tool buttons and places) from the program, never from the icon theme; everything else
// is the style's own. Icons that Qt asks the theme for by name (the text boxes' context menus)
// are looked for in the program's resources alone, where they resolve at once, to none. Called
// before any window is made; calling it again changes nothing.
void useProgramIcons();

// The picture a message box of `kind` shows (Information, Warning, Critical or Question), drawn
// at 32 x 32 device-independent pixels for `devicePixelRatio`; a null pixmap for NoIcon.
QPixmap messageIcon(QMessageBox::Icon kind, qreal devicePixelRatio);

// The icons of a file dialog's list and side bar: a folder, a file, the computer and a drive,
// Qt's own built-in pictures, and a file's type named from its extension (the default provider
// asks the MIME database and the icon theme for each file's type). One for the run.
QAbstractFileIconProvider& quickFileIcons();

} // namespace zelvorin
