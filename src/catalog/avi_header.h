#pragma once
// AVI files: the main header (avih) in the header list: the frame time and the frame
// count give the length (an OpenDML file's extended header, dmlh, counts the frames of
// every part), and the frame's width and height.
#include <cstdint>

#include "catalog/file_bytes.h"
#include "catalog/media_details.h"

bool isAvi(const std::uint8_t* head, std::size_t size);

MediaDetails readAviDetails(const FileBytes& bytes);
