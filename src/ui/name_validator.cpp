/*
 * Accepts the text only when isSavableName takes its UTF-8 form; anything else is Invalid, never
 * Intermediate.
 */
#include "ui/name_validator.h"

#include "report/saved_reading.h"

namespace zelvorin {

QValidator::State NameValidator::validate(QString& input, int& /*pos*/) const {
    return isSavableName(input.toStdString()) ? Acceptable : Invalid;
}

} // namespace zelvorin
