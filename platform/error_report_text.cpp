/*
 * Assembles the report by plain appending, with the offset written digit by digit.
 */
#include "error_report_text.h"

std::u16string ErrorReportText(std::string_view className, std::u16string_view moduleName,
                               std::uintptr_t offset, std::u16string_view message) {
    std::u16string text = u"Exception ";
    text.append(className.begin(), className.end());  // class names are ASCII
    text += u" dans le module ";
    text += moduleName;
    text += u" en ";
    constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    // Takes four bits at a time from bit 31 down, so 0x1234 gives 00001234 and higher bits are
    // dropped.
    for (int shift = 28; shift >= 0; shift -= 4) {
        text += kDigits[(offset >> shift) & 0xF];
    }
    text += u".\r\n";
    text += message;
    // The emptiness test must come first, since back() needs at least one unit.
    if (!message.empty() && message.back() != u'.') {
        text += u'.';
    }
    text += u"\r\n";
    return text;
}
