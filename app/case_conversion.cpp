/*
 * Picks the routines for a mode and runs them on the caller's string; moving that string into
 * RemoveAccents lets folding reuse its buffer instead of a copy.
 */
#include "case_conversion.h"

#include <utility>

#include "melvo_STR.h"
#include "text.h"

void ConvertCase(const std::u16string& caseMode, std::u16string& text) {
    if (TextEquals(caseMode, u"MIN")) {
        LowerCaseInPlace(text);
    } else if (TextEquals(caseMode, u"CAP")) {
        RemoveAccents(std::move(text), text);
        CapitalizeWords(text, text);
    } else {
        RemoveAccents(std::move(text), text);
        UpperCaseInPlace(text);
    }
}
