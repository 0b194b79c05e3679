#include "ui/name_validator.h"

#include "report/windows1252.h"

namespace zelvorin {

QValidator::State NameValidator::validate(QString& input, int& /*pos*/) const {
    return FitsWindows1252(input.toStdString()) ? Acceptable : Invalid;
}

} // namespace zelvorin
