// The platform's exceptions: a class name, a French message, and the code
// address that raised them, which the outermost error report shows.
#pragma once

#include <exception>
#include <string>

#if defined(_MSC_VER)
#include <intrin.h>
#define VELTRANE_NOINLINE __declspec(noinline)
#define VELTRANE_CALLER_ADDRESS() _ReturnAddress()
#else
#define VELTRANE_NOINLINE __attribute__((noinline))
#define VELTRANE_CALLER_ADDRESS() __builtin_return_address(0)
#endif

class Exception : public std::exception {
  public:
    // raiseAddress: a code address inside the function that raises.
    Exception(const char* className, std::u16string message, const void* raiseAddress);

    const char* ClassName() const noexcept { return className_; }
    const std::u16string& Message() const noexcept { return message_; }
    const void* RaiseAddress() const noexcept { return raiseAddress_; }
    const char* what() const noexcept override { return className_; }

  private:
    const char* className_;
    std::u16string message_;
    const void* raiseAddress_;
};

// Each constructor is out of line and never inlined, so that the address it
// captures lies in the code that raised the exception.
class EIniFileException : public Exception {
  public:
    VELTRANE_NOINLINE explicit EIniFileException(std::u16string message);
};

class EClipboardException : public Exception {
  public:
    VELTRANE_NOINLINE explicit EClipboardException(std::u16string message);
};

class EOutOfResources : public Exception {
  public:
    VELTRANE_NOINLINE explicit EOutOfResources(std::u16string message);
};

class EOutOfMemory : public Exception {
  public:
    VELTRANE_NOINLINE explicit EOutOfMemory(std::u16string message);
};
