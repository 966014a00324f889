/*
 * Moves text between UTF-16 strings and the system clipboard through three scope guards: one for
 * the open clipboard, one for a global memory block, one for that block's lock. Reading opens,
 * locks and copies, then lets the guards unwind. Writing fills and unlocks its block first, then
 * opens, empties and hands the block over. Application() supplies the window that opens the
 * clipboard, so the application object must exist first.
 */
#include "clipboard.h"

#include <windows.h>

#include <cstring>
#include <utility>

#include "application.h"
#include "exceptions.h"
#include "system_message.h"
#include "wide_text.h"

namespace {

// Open from construction to destruction. Opening is tried once: a busy
// clipboard is an error, never a wait.
class ClipboardSession {
  public:
    VELTRANE_NOINLINE ClipboardSession() {
        if (!OpenClipboard(static_cast<HWND>(Application().Handle()))) {
            // Read at once, since building the message makes calls that may overwrite the last
            // error.
            const DWORD error = GetLastError();
            throw EClipboardException(u"Impossible d'ouvrir le Presse-papiers : " +
                                      SystemErrorMessage(error));
        }
    }
    ~ClipboardSession() { CloseClipboard(); }
    ClipboardSession(const ClipboardSession&) = delete;
    ClipboardSession& operator=(const ClipboardSession&) = delete;
};

// Owns a global memory block until SetClipboardData takes it.
class GlobalBlock {
  public:
    explicit GlobalBlock(SIZE_T bytes)
        : handle_(GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes)) {}
    ~GlobalBlock() {
        if (handle_ != nullptr) {
            GlobalFree(handle_);
        }
    }
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;

    HGLOBAL Get() const noexcept { return handle_; }
    // Gives up ownership without freeing: the destructor then finds null and does nothing.
    HGLOBAL Release() noexcept { return std::exchange(handle_, nullptr); }

  private:
    HGLOBAL handle_;
};

class GlobalLockGuard {
  public:
    explicit GlobalLockGuard(HGLOBAL block) : block_(block), data_(GlobalLock(block)) {}
    ~GlobalLockGuard() {
        if (data_ != nullptr) {
            GlobalUnlock(block_);
        }
    }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;

    void* Data() const noexcept { return data_; }

  private:
    HGLOBAL block_;
    void* data_;
};

}  // namespace

std::u16string TClipboard::AsText() const {
    const ClipboardSession session;
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data == nullptr) {
        return {};
    }
    // Declared after the session, so the block is unlocked before the clipboard closes.
    const GlobalLockGuard lock(data);
    if (lock.Data() == nullptr) {
        return {};
    }
    // A block without a NUL ends the text at the block's end.
    const auto* units = static_cast<const char16_t*>(lock.Data());
    // GlobalSize counts bytes and may exceed the size asked for, so this is only an upper bound
    // for the scan.
    const std::size_t capacity = GlobalSize(data) / sizeof(char16_t);
    std::size_t length = 0;
    while (length < capacity && units[length] != u'\0') {
        ++length;
    }
    return std::u16string(units, length);
}

VELTRANE_NOINLINE void TClipboard::SetAsText(std::u16string_view text) {
    // Filled before the clipboard is opened, so it is held open only briefly.
    const SIZE_T bytes = (text.size() + 1) * sizeof(char16_t);
    // A text of 3 units takes 8 bytes with its NUL.
    GlobalBlock block(bytes);
    if (block.Get() == nullptr) {
        throw EOutOfMemory(u"Mémoire insuffisante");
    }
    {
        // The inner scope ends the lock before SetClipboardData receives the handle.
        const GlobalLockGuard lock(block.Get());
        if (lock.Data() == nullptr) {
            throw EOutOfMemory(u"Mémoire insuffisante");
        }
        auto* units = static_cast<char16_t*>(lock.Data());
        if (!text.empty()) {
            std::memcpy(units, text.data(), text.size() * sizeof(char16_t));
        }
        units[text.size()] = u'\0';
    }

    const ClipboardSession session;
    EmptyClipboard();
    // On failure the block still belongs to this function, and its destructor frees it.
    if (SetClipboardData(CF_UNICODETEXT, block.Get()) == nullptr) {
        throw EOutOfResources(u"Ressources système insuffisantes");
    }
    // The system owns the block now.
    block.Release();
}

TClipboard& Clipboard() {
    static TClipboard clipboard;
    return clipboard;
}
