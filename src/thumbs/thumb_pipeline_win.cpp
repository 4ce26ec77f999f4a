#include "thumbs/thumb_pipeline_win.h"

// The thumbnail pipeline fills this in: starts the long-lived worker.
void startThumbWorker(ThumbState&, HWND) {}
// The thumbnail pipeline fills this in: sets the stop flag, empties the queue, joins the worker.
void stopThumbWorker(ThumbState&) {}
// The thumbnail pipeline fills this in: empties the request queue and the pending paths.
void clearThumbQueue(ThumbState&) {}
// The thumbnail pipeline fills this in: frees every cached bitmap and empties the cache.
void clearThumbCache(ThumbState&) {}
// The thumbnail pipeline fills this in: (re)creates the Icons view image list.
void createImageList(ThumbState&, HWND) {}
// The thumbnail pipeline fills this in: destroys the image list.
void destroyImageList(ThumbState&) {}
// The thumbnail pipeline fills this in: shows "Cancel thumbs" while thumbnail work is outstanding.
void updateCancelButton(HWND, const ThumbState&, bool) {}
// The thumbnail pipeline fills this in; until then nothing is ever missing, so no render pass starts.
bool thumbnailMissing(const ThumbState&, const std::wstring&) { return false; }
