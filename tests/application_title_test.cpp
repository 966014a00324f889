// The caption of the program's dialogs, from the executable's path.
#include "application.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

TEST(ApplicationTitle, IsTheFileNameCutAtItsFirstDotAndLoweredAfterItsFirstLetter) {
    const struct Case {
        std::u16string path;
        std::u16string title;
    } cases[] = {
        /* 0 */ {u"C:\\Outils\\conv.beta.exe", u"conv"},
        /* 1 */ {u"VELTRANE.EXE", u"Veltrane"},
        /* 2: no dot */ {u"C:\\Outils\\MON OUTIL", u"Mon outil"},
        /* 3: one character */ {u"C:\\Outils\\V.exe", u"V"},
        /* 4: starts with a dot */ {u"C:\\Outils\\.Veltrane.exe", u""},
        /* 5: a dot in a folder does not cut */ {u"C:\\Version.2\\ConvCase.exe", u"Convcase"},
        /* 6 */ {u"Z:\\home\\vous\\Veltrane.exe", u"Veltrane"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        EXPECT_EQ(ApplicationTitle(cases[i].path), cases[i].title);
    }
}

}  // namespace
