// What screen readers are told about the program's own kinds of control: a date list is
// announced by its name (month, day or year) as well as by its value; Qt on Linux would otherwise
// name a list by its value alone. (A link label tells them it is a link itself: link_label.h.)
#pragma once

#include <QComboBox>

namespace zelvorin {

// Registers the accessible interfaces below with Qt; safe to call any number of times.
void installAccessibleControls();

// A drop-down list that a screen reader announces by its accessible name and its value. Its
// drop-down part is made when it is first needed (opened, or asked for by a screen reader).
class NamedList : public QComboBox {
    Q_OBJECT

public:
    explicit NamedList(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
};

} // namespace zelvorin
