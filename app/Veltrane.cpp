// Veltrane: converts the letter case of the clipboard's text once, by the
// mode given as the first argument or remembered in the settings file.
#include <string>

#include "case_conversion.h"
#include "clipboard.h"
#include "command_line.h"
#include "message_dialog.h"
#include "process_command_line.h"
#include "program.h"
#include "settings.h"
#include "text.h"

namespace {

std::u16string clipboardText;
std::u16string caseMode;

void ConversionRun() {
    clipboardText.clear();

    // Read on every run, also when an argument will replace it.
    caseMode = ReadCaseMode();
    const std::u16string commandLine = ProcessCommandLine();
    if (ParamCount(commandLine) > 0) {
        caseMode = ParamStr(commandLine, 1);
    }
    if (caseMode.empty()) {
        ShowMessage(u"Argument vide !");
        return;
    }

    clipboardText = Clipboard().AsText();
    ConvertCase(caseMode, clipboardText);
    Clipboard().SetAsText(TrimView(clipboardText));

    WriteHelpEntry();
    WriteCaseMode(caseMode);
}

void ReleaseGlobals() noexcept {
    std::u16string().swap(clipboardText);
    std::u16string().swap(caseMode);
}

}  // namespace

int main() {
    return RunProgram(ConversionRun, ReleaseGlobals);
}
