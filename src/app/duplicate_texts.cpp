/*
 * Turns an analysis mode, result or group into finished strings, touching no window or shared
 * state, so each text depends on its arguments alone. Mode names come from duplicateModeText, byte
 * counts from formatSize and a group's sizes from groupFigures.
 */
#include "app/duplicate_texts.h"

#include "duplicates/duplicate_analysis.h"
#include "duplicates/duplicate_panel.h"
#include "listview/format_size.h"

std::wstring duplicateStartStatusText(DuplicateMode mode) {
    return std::wstring(L"Analyzing duplicates (") + duplicateModeText(mode) + L") ...";
}

std::wstring duplicateFinishedText(DuplicateMode mode, const DuplicateResult& result) {
    std::wstring text = std::wstring(L"Duplicate analysis (") + duplicateModeText(mode) + L"): groups " +
                        std::to_wstring(result.groups.size()) + L", files " + std::to_wstring(result.totalFiles) +
                        L", reclaimable " + formatSize(result.reclaimableBytes);
    // Similar pictures fail by not decoding, other modes by files changing under the read, so each
    // has its own sentences, singular and plural. With nothing skipped no branch adds anything and
    // the text stays one paragraph.
    if (mode == DuplicateMode::SimilarPictures) {
        if (result.skippedFiles == 1) {
            text += L"\n\n1 picture was left out because it could not be read or decoded.";
        } else if (result.skippedFiles > 1) {
            text += L"\n\n" + std::to_wstring(result.skippedFiles) +
                    L" pictures were left out because they could not be read or decoded.";
        }
    } else if (result.skippedFiles == 1) {
        text += L"\n\n1 file was left out because it could not be read or changed while it was read.";
    } else if (result.skippedFiles > 1) {
        text += L"\n\n" + std::to_wstring(result.skippedFiles) +
                L" files were left out because they could not be read or changed while they were read.";
    }
    return text;
}

std::array<std::wstring, 4> groupRowTexts(std::size_t row, const DuplicateGroup& group,
                                          const std::vector<MediaEntry>& entries) {
    // Both byte columns come from one groupFigures call. The row counts from zero and is shown
    // from one: row 0 reads "#1".
    const GroupFigures figures = groupFigures(group, entries);
    return {L"#" + std::to_wstring(row + 1), std::to_wstring(group.members.size()), formatSize(figures.fileSize),
            formatSize(figures.reclaimable)};
}
