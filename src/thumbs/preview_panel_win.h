#pragma once
// The preview panel below the file list: the selected image scaled to fit, centred,
// or the word "Preview". The panel's creation parameter is its PreviewState. The
// picture is decoded off the user-interface thread; the panel shows "Preview" until
// it arrives.
#include <windows.h>

#include <vector>

#include "catalog/media_entry.h"
#include "thumbs/preview_state.h"
#include "view/view_index.h"

LRESULT CALLBACK PreviewPanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Drops the preview (and any decode still out for it) and repaints the panel. After it
// returns the panel holds nothing of the file; the worker may still be reading it.
void clearPreview(HWND previewPanel);

// clearPreview, then waits (at most two seconds) until the worker holds no file open,
// so that a file deleted next is gone at once rather than when the worker lets it go.
void releasePreviewFile(HWND previewPanel);

// Previews the lowest selected row of the file list when it is an image; otherwise
// clears the panel.
void loadPreview(HWND previewPanel, HWND fileList, const std::vector<MediaEntry>& entries, const ViewIndex& viewIndex);

// At window destruction: stops and joins the decoding worker, frees results still
// queued for the panel and detaches the panel from the state.
void stopPreviewWorker(HWND previewPanel, PreviewState& preview);

// The message a finished decode is posted to the panel with (lParam: the result).
constexpr UINT WM_PREVIEW_READY = WM_APP + 1;
