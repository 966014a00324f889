// The command-line splitter on arbitrary UTF-16 lines. The line lives in a
// heap block of exactly its size, so AddressSanitizer reports any read past it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "fuzz_check.h"

namespace {

// Without quotes the rules come down to splitting at U+0001..U+0020 up to
// the first U+0000.
std::vector<std::u16string> SplitWithoutQuotes(std::u16string_view line) {
    line = line.substr(0, line.find(u'\0'));
    std::vector<std::u16string> tokens;
    std::u16string token;
    for (const char16_t c : line) {
        if (c <= u' ') {
            if (!token.empty()) {
                tokens.push_back(token);
            }
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty()) {
        tokens.push_back(token);
    }
    return tokens;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string units = UnitsOf(data, size);
    const auto block = std::make_unique<char16_t[]>(units.size());
    units.copy(block.get(), units.size());
    const std::u16string_view line(block.get(), units.size());

    const std::size_t count = ParamCount(line);
    FUZZ_CHECK(count <= line.size());
    std::size_t total = 0;
    std::vector<std::u16string> tokens;
    for (std::size_t i = 0; i <= count + 1; ++i) {
        const std::u16string argument = ParamStr(line, i);
        if (i >= 1 && i <= count) {
            FUZZ_CHECK(!argument.empty());
        }
        if (i == count + 1) {
            FUZZ_CHECK(argument.empty());
        }
        FUZZ_CHECK(argument.find(u'"') == std::u16string::npos);
        FUZZ_CHECK(argument.find(u'\0') == std::u16string::npos);
        total += argument.size();
        if (!argument.empty()) {
            tokens.push_back(argument);
        }
    }
    FUZZ_CHECK(total <= line.size());
    FUZZ_CHECK(ParamCount(line) == count);

    if (line.substr(0, line.find(u'\0')).find(u'"') == std::u16string_view::npos) {
        FUZZ_CHECK(tokens == SplitWithoutQuotes(line));
    }
    return 0;
}
