#include "text.h"

#include <algorithm>

std::u16string UpperCase(std::u16string text) {
    UpperCaseInPlace(text);
    return text;
}

void UpperCaseInPlace(std::u16string& text) {
    std::transform(text.begin(), text.end(), text.begin(), UpperChar);
}

std::u16string LowerCase(std::u16string text) {
    LowerCaseInPlace(text);
    return text;
}

void LowerCaseInPlace(std::u16string& text) {
    std::transform(text.begin(), text.end(), text.begin(), LowerChar);
}

std::u16string_view TrimView(std::u16string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && text[first] <= u' ') {
        ++first;
    }
    while (last > first && text[last - 1] <= u' ') {
        --last;
    }
    return text.substr(first, last - first);
}

std::u16string Trim(std::u16string_view text) { return std::u16string(TrimView(text)); }

bool TextEquals(std::u16string_view a, std::u16string_view b) { return a == b; }

std::u16string ChangeFileExt(std::u16string_view path, std::u16string_view extension) {
    const std::size_t mark = path.find_last_of(u".\\:");
    std::size_t cut = path.size();
    if (mark != std::u16string_view::npos && mark > 0 && path[mark] == u'.') {
        cut = mark;
    }
    std::u16string result;
    result.reserve(cut + extension.size());
    result.append(path.substr(0, cut));
    result.append(extension);
    return result;
}
