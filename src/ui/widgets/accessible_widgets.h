// What a screen reader (Orca on the AT-SPI bus) is told about the controls whose Qt 6.4 accessible
// interfaces tell it too little: Orca reads a list's value from its text, never from
// QAccessible::Value, and hears nothing when it changes; a tab bar is named by its current tab
// whatever its accessible name; a read-only rich-text box is not a document; a window that is a
// plain widget is a filler whose texts are never read.
#pragma once

#include <QAccessible>
#include <QComboBox>
#include <QTabBar>

namespace zelvorin {

// Registers the interfaces below with Qt; safe to call any number of times.
void installAccessibleWidgets();

// Makes a screen reader meet `widget` in `role`: a window as a dialog, whose texts it reads when
// the focus first enters it; a page as a panel, announced by its name with the focus inside it.
// Call it before anything asks for the widget's accessible interface.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

// Tells a screen reader each new current item of `list` as the text that replaces the old one
// (its accessible interface, a combo box, shows the current item as its text).
void announceCurrentItem(QComboBox* list);

// A tab bar that a screen reader announces by its accessible name, its tabs as its children.
class PageTabBar : public QTabBar {
    Q_OBJECT

public:
    explicit PageTabBar(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
};

// A date list, announced by its name (month, day or year) with its current item as its text and
// value. Its drop-down part is made when it is first needed (opened, or asked for by a screen
// reader).
class NamedList : public QComboBox {
    Q_OBJECT

public:
    explicit NamedList(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
};

} // namespace zelvorin
