#pragma once

#include <QValidator>

namespace zelvorin {

// Admits only names whose every character Windows-1252 can hold, since a saved reading stores
// the name in that code page: nothing a user types can be lost on a save.
class NameValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

} // namespace zelvorin
