// The clipboard object: Unicode text in and out, one OpenClipboard per access.
#pragma once

#include <string>
#include <string_view>

class TClipboard {
  public:
    // CF_UNICODETEXT up to its first NUL, never past the block; empty when the
    // clipboard holds no text. Leaves the clipboard as it is.
    std::u16string AsText() const;

    // Makes text (and a NUL) the clipboard's only content. Raises
    // EClipboardException when the clipboard is busy, EOutOfResources when
    // the system refuses the block; no block at all leaves the clipboard as it was.
    void SetAsText(std::u16string_view text);
};

// One per process, made on first use.
TClipboard& Clipboard();
