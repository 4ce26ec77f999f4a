/*
 * Puts the given path, unchanged, in front of a fixed sentence.
 */
#include "app/keep_folder_texts.h"

UserMessage notAFolderMessage(const std::wstring& path) {
    return UserMessage{path + L" is not a folder.", L"Keep folders", MessageIcon::Information};
}
