/*
 * Turns a duplicate result into CSV text built up in one string. duplicateResultCsv walks the
 * groups in result order, has decideGroupMarks work out the keep set of each, and passes the
 * members to appendLine, which writes one row. The path alone goes through csvField, because
 * numbers, the action word and the ISO time cannot hold a comma or a quote. The state and the
 * entries are read, not changed.
 */
#include "duplicates/duplicate_export.h"

#include <cstdio>

#include "common/utf8.h"
#include "duplicates/keep_marks.h"
#include "view/local_time.h"

namespace {

constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kSeconds1601To1970 = 11644473600;

// Whole seconds since 1970, rounding toward the past (times before 1970 included).
std::int64_t secondsSince1970(std::int64_t ticks1601) {
    std::int64_t seconds = ticks1601 / kTicksPerSecond;
    // Division truncates toward zero: -1 tick gives 0 with remainder -1, and the decrement turns
    // that into second -1.
    if (ticks1601 % kTicksPerSecond < 0) --seconds;
    return seconds - kSeconds1601To1970;
}

void appendLine(std::string& out, std::uint64_t group, const char* action, const MediaEntry& entry) {
    out += std::to_string(group);
    out += ',';
    out += action;
    out += ',';
    out += std::to_string(entry.size);
    out += ',';
    out += isoLocalTime(entry.modified);
    out += ',';
    out += csvField(utf8ForDisplay(entry.path));
    out += "\r\n";
}

}  // namespace

std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        // An inner quote is written twice, so a"b becomes "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string isoLocalTime(std::int64_t ticks1601) {
    const std::int64_t seconds = secondsSince1970(ticks1601);
    LocalDateTime local;
    std::int64_t offset = 0;
    // On failure the Modified column stays empty, but the row keeps its five columns.
    if (!localTimeOfSeconds(seconds, local) || !localOffsetAt(seconds, offset)) return {};
    const char sign = offset < 0 ? '-' : '+';
    // The sign is taken off first, so both parts print without one: -12600 seconds gives 210
    // minutes, written -03:30.
    const std::int64_t minutes = (offset < 0 ? -offset : offset) / 60;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", local.year, local.month, local.day,
                  local.hour, local.minute, local.second, sign, static_cast<int>(minutes / 60),
                  static_cast<int>(minutes % 60));
    return text;
}

std::string duplicateResultCsv(const DuplicateState& state, const std::vector<MediaEntry>& entries) {
    std::string out = "\xEF\xBB\xBF";  // byte-order mark: spreadsheet programs then read UTF-8
    out += "Group,Action,Size,Modified,Path\r\n";
    const std::vector<DuplicateGroup>& groups = state.dupResult.groups;
    std::uint64_t number = 0;
    EntrySet keep;
    EntrySet remove;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const DuplicateGroup& group = groups[g];
        if (group.members.size() < 2) continue;  // the groups list shows no row for it either
        ++number;
        const auto marks = state.groupMarks.find(g);
        // A group without stored marks passes null, which is how a never selected group is told
        // apart.
        decideGroupMarks(group, marks == state.groupMarks.end() ? nullptr : &marks->second,
                         keptCopiesOf(group, entries, state.keepFolders), keep, remove);
        for (std::uint64_t m : group.members) {
            if (m >= entries.size()) continue;  // a result computed before a deletion
            // Being in keep decides the word; a member not in it is written as DELETE.
            appendLine(out, number, keep.count(m) ? "KEEP" : "DELETE", entries[static_cast<std::size_t>(m)]);
        }
    }
    return out;
}
