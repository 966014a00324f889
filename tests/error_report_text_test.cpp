/*
 * Checks the text that ErrorReportText builds: class, module and offset on the first line, the
 * message on the second, each line ended by CR LF. The offset is expected as eight upper-case hex
 * digits, padded with zeros, so 0xabcdef reads 00ABCDEF. A message gets a full stop only when it
 * is not empty and does not end in one already.
 */
#include "error_report_text.h"

#include <gtest/gtest.h>

#include "hex_text.h"

namespace {

TEST(ErrorReportText, NamesClassModuleOffsetAndMessage) {
    struct Case {
        std::uintptr_t offset;
        std::u16string message;
        std::u16string expected;
    } const cases[] = {
        /* 0: a full stop is added */
        {0x1A2B, u"Impossible d'écrire dans C:\\Outils\\Veltrane.INI",
         u"Exception EIniFileException dans le module Veltrane.exe en 00001A2B.\r\n"
         u"Impossible d'écrire dans C:\\Outils\\Veltrane.INI.\r\n"},
        /* 1: not twice */
        {0xDEADBEEF, u"Ressources système insuffisantes.",
         u"Exception EIniFileException dans le module Veltrane.exe en DEADBEEF.\r\n"
         u"Ressources système insuffisantes.\r\n"},
        /* 2: nothing after an empty message */
        {0, u"", u"Exception EIniFileException dans le module Veltrane.exe en 00000000.\r\n\r\n"},
        /* 3 */
        {0xabcdef, u"x",
         u"Exception EIniFileException dans le module Veltrane.exe en 00ABCDEF.\r\nx.\r\n"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        // Class and module stay fixed, so a failing case points to the offset or the message.
        EXPECT_EQ(ErrorReportText("EIniFileException", u"Veltrane.exe", cases[i].offset,
                                  cases[i].message),
                  cases[i].expected);
    }
}

}  // namespace
