// The modal message dialog: one OK button, no icon, the application title as caption.
#pragma once

#include <string>

// Returns once the user has closed the dialog, however that was done.
void ShowMessage(const std::u16string& text);
