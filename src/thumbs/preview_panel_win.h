#pragma once
// The preview panel below the file list: the selected picture (or a song's cover) scaled
// to fit, centred, with a line of text under it that the panel's owner composes; or the
// word "Preview". The panel's creation parameter is its PreviewState. The picture is
// decoded off the user-interface thread; the panel shows "Preview" until it arrives.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "catalog/media_details.h"
#include "catalog/media_entry.h"
#include "thumbs/preview_state_win.h"

LRESULT CALLBACK PreviewPanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Drops the preview (and any decode still out for it) and repaints the panel. After it
// returns the panel holds nothing of the file; the worker may still be reading it.
void clearPreview(HWND previewPanel);

// clearPreview, then waits (at most two seconds) until the worker holds no file open,
// so that a file deleted next is gone at once rather than when the worker lets it go.
void releasePreviewFile(HWND previewPanel);

// The caption's text for the file previewed, from its details (empty ones when its
// headers said nothing or could not be read).
using PreviewCaption = std::function<std::wstring(const MediaDetails&)>;

// Previews the file when it is a picture or a song (its cover); otherwise (or for none)
// clears the panel. The caption is captionOf(*details) at once when the details are
// known; else the worker reads them with the picture and the caption follows.
void loadPreview(HWND previewPanel, const MediaEntry* entry, const std::optional<MediaDetails>& details,
                 const PreviewCaption& captionOf);

// At window destruction: stops and joins the decoding worker, frees results still
// queued for the panel and detaches the panel from the state.
void stopPreviewWorker(HWND previewPanel, PreviewState& preview);

// The message a finished decode is posted to the panel with (lParam: the result).
constexpr UINT WM_PREVIEW_READY = WM_APP + 1;
