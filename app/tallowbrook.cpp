// The program's entry: keep the instance and command line, make the main window and its
// tooltip, and run the message loop until the window is closed.
#include <windows.h>

#include "app/model/text_utils.h"
#include "app/ui/main_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    gAppInstance = instance;
    CopyStringSafe(gCommandLine, commandLine != nullptr ? commandLine : "");
    if (!RegisterMainWindowClass() || CreateMainWindow() == nullptr)
        return 0;
    CreateTooltipWindow();
    HACCEL accelerators = LoadAcceleratorsA(instance, MAIN_WINDOW_CLASS);
    return RunMessageLoop(accelerators);
}
