#pragma once

#include <QValidator>

namespace zelvorin {

// Admits only names that a saved reading carries back unchanged: every character one
// Windows-1252 can hold (the file's code page), and no control character (one of them would
// split the file's line). Nothing a user types or pastes can be lost on a save.
class NameValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

} // namespace zelvorin
