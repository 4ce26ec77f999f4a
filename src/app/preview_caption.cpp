#include "app/preview_caption.h"

#include "listview/format_size.h"
#include "view/column_texts.h"

std::wstring previewCaption(std::wstring_view name, const MediaDetails& details, std::uint64_t bytes) {
    // A raised dot with room around it parts the fields more clearly than blanks alone,
    // which names and times contain themselves.
    static constexpr std::wstring_view kSeparator = L"  \u00B7  ";
    std::wstring caption(name);
    for (const std::wstring& part : {formatDimensions(details), formatLength(details), formatTaken(details),
                                     formatSize(bytes)})
        if (!part.empty()) caption.append(kSeparator).append(part);
    return caption;
}
