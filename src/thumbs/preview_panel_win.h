#pragma once
// The preview panel below the file list. Its drawing and loading come with the
// thumbnail pipeline; the shell already registers its class and calls these.
#include <windows.h>

LRESULT CALLBACK PreviewPanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void clearPreview(HWND previewPanel);
// Shows the image of the selected row of the file list.
void loadPreview(HWND previewPanel, HWND fileList);
