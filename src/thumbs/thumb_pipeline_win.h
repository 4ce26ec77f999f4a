#pragma once
// Call sites of the thumbnail pipeline that the shell already reaches. Each is
// a no-op until the thumbnail pipeline fills it in.
#include <windows.h>

#include <string>

#include "thumbs/thumb_state.h"

void startThumbWorker(ThumbState& thumbs, HWND mainWindow);
void stopThumbWorker(ThumbState& thumbs);
void clearThumbQueue(ThumbState& thumbs);
void clearThumbCache(ThumbState& thumbs);
void createImageList(ThumbState& thumbs, HWND fileList);
void destroyImageList(ThumbState& thumbs);
void updateCancelButton(HWND cancelButton, const ThumbState& thumbs, bool iconView);
// Whether the Icons view still needs a thumbnail for this path (no slot, nothing cached).
bool thumbnailMissing(const ThumbState& thumbs, const std::wstring& path);
