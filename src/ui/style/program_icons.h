// Icons that the program draws or takes from Qt's own built-in pictures, so that no message box
// or file dialog of the program asks the desktop's icon theme for them. A name that the theme
// lacks is looked for in every folder the theme lists, under every icon folder (a per-user one
// without an icon cache included): thousands of file look-ups for one icon, while a window is
// about to show.
#pragma once

#include <QAbstractFileIconProvider>
#include <QMessageBox>
#include <QPixmap>

namespace zelvorin {

// The picture a message box of `kind` shows (Information, Warning, Critical or Question), drawn
// at 32 x 32 device-independent pixels for `devicePixelRatio`; a null pixmap for NoIcon.
QPixmap messageIcon(QMessageBox::Icon kind, qreal devicePixelRatio);

// Gives `box` the picture of `kind` without asking the icon theme (QMessageBox::setIcon asks it),
// and its standard buttons, where the style gives buttons icons, Qt's built-in pictures. Called
// before the box's buttons are set: each standard button takes its icon as it is made.
void setMessageIcon(QMessageBox& box, QMessageBox::Icon kind);

// The icons of a file dialog's list and side bar: a folder, a file, the computer and a drive,
// Qt's own built-in pictures, whatever the file's type (the default provider asks the icon theme
// for each type's icon). One for the run, shared by every dialog.
QAbstractFileIconProvider& quickFileIcons();

} // namespace zelvorin
