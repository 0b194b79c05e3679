/*
 * Names are Acceptable only if isSavableName accepts them, otherwise Invalid, never Intermediate.
 */
#include "ui/widgets/name_validator.h"

#include "logic/storage/saved_reading.h"

namespace zelvorin {

QValidator::State NameValidator::validate(QString& input, int& /*pos*/) const {
    return isSavableName(input.toStdString()) ? Acceptable : Invalid;
}

} // namespace zelvorin
