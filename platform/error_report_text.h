// The text of the outermost error report, apart from the box that shows it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::u16string_view kErrorReportTitle = u"Erreur d'application";

// "Exception <class> dans le module <module> en <offset>." CR LF "<message>[.]" CR LF,
// the offset as eight upper-case hexadecimal digits.
std::u16string ErrorReportText(std::string_view className, std::u16string_view moduleName,
                               std::uintptr_t offset, std::u16string_view message);
