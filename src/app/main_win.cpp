// The program's entry point: everything happens in runOrvane.
#include <windows.h>

#include "app/startup_win.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    return runOrvane(instance, showCommand);
}
