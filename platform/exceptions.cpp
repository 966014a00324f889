/*
 * Fills in the exception objects; each derived constructor reads its own return address, which
 * lies in the function that raised, and passes it to the base.
 */
#include "exceptions.h"

#include <utility>

// className is kept as a pointer, not copied, so it must outlive the exception, as a string
// literal does.
Exception::Exception(const char* className, std::u16string message, const void* raiseAddress)
    : className_(className), message_(std::move(message)), raiseAddress_(raiseAddress) {}

EIniFileException::EIniFileException(std::u16string message)
    : Exception("EIniFileException", std::move(message), VELTRANE_CALLER_ADDRESS()) {}

EClipboardException::EClipboardException(std::u16string message)
    : Exception("EClipboardException", std::move(message), VELTRANE_CALLER_ADDRESS()) {}

EOutOfResources::EOutOfResources(std::u16string message)
    : Exception("EOutOfResources", std::move(message), VELTRANE_CALLER_ADDRESS()) {}

EOutOfMemory::EOutOfMemory(std::u16string message)
    : Exception("EOutOfMemory", std::move(message), VELTRANE_CALLER_ADDRESS()) {}
