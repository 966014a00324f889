/*
 * Turns a captured exception into text and shows it in a message box. TextFor rethrows the
 * exception to learn its type, FindRaisePlace maps the raise address to a module and offset, and
 * ErrorReportText joins the parts. Exceptions that carry no raise address are reported against the
 * executable at offset 0.
 */
#include "error_report.h"

#include <windows.h>

#include <new>
#include <string>

#include "error_report_text.h"
#include "exceptions.h"
#include "module_path.h"
#include "wide_text.h"

namespace {

struct RaisePlace {
    std::u16string moduleName;
    std::uintptr_t offset = 0;
};

std::u16string FileNameOnly(const std::u16string& path) {
    const std::size_t slash = path.find_last_of(u"\\:/");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// The module that holds the raising code, and the code's offset in it; the
// executable when the place is unknown.
RaisePlace FindRaisePlace(const void* address) {
    // UNCHANGED_REFCOUNT takes no reference on the module, so there is nothing to release
    // afterwards.
    HMODULE module = nullptr;
    if (address != nullptr && GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                                     GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                                 static_cast<LPCWSTR>(address), &module)) {
        wchar_t path[MAX_PATH + 1];
        const DWORD length = GetModuleFileNameW(module, path, ARRAYSIZE(path));
        // A module handle is its load address: code at 0x401234 in a module loaded at 0x400000
        // gives offset 0x1234.
        return {FileNameOnly(FromWide(path, length)), reinterpret_cast<std::uintptr_t>(address) -
                                                          reinterpret_cast<std::uintptr_t>(module)};
    }
    return {FileNameOnly(ExecutablePath()), 0};
}

std::u16string ReportText(const char* className, const std::u16string& message,
                          const void* address) {
    const RaisePlace place = FindRaisePlace(address);
    return ErrorReportText(className, place.moduleName, place.offset, message);
}

std::u16string FromAscii(const char* text) {
    std::u16string result;
    for (; *text != '\0'; ++text) {
        // Through unsigned char, byte 0xE9 becomes U+00E9; a signed char would extend to U+FFE9.
        result += static_cast<char16_t>(static_cast<unsigned char>(*text));
    }
    return result;
}

// Exception and std::bad_alloc both derive from std::exception, so their handlers must come first.
// Caught as std::exception, an Exception would lose its message, because its what() returns only
// the class name.
std::u16string TextFor(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return ReportText(e.ClassName(), e.Message(), e.RaiseAddress());
    } catch (const std::bad_alloc&) {
        return ReportText("EOutOfMemory", u"Mémoire insuffisante", nullptr);
    } catch (const std::exception& e) {
        return ReportText("Exception", FromAscii(e.what()), nullptr);
    } catch (...) {
        return ReportText("Exception", u"Exception inconnue", nullptr);
    }
}

}  // namespace

void ShowErrorReport(const std::exception_ptr& error) {
    std::u16string text;
    try {
        text = TextFor(error);
    } catch (...) {
        // No memory left even for the text: still say that the run failed.
        text = u"Mémoire insuffisante";
    }
    // kErrorReportTitle views a literal, so it ends with a NUL.
    MessageBoxW(nullptr, WidePtr(text), reinterpret_cast<const wchar_t*>(kErrorReportTitle.data()),
                MB_OK | MB_ICONERROR | MB_TASKMODAL);
}
