#include "duplicates/duplicate_export.h"

#include <gtest/gtest.h>

#include "support/csv_reader.h"
#include "support/scoped_time_zone.h"

namespace {

constexpr std::int64_t kMay2024 = 133590404960000000;  // 2024-05-01 12:34:56 UTC
constexpr std::int64_t kJanuary2024 = 133497792000000000;  // 2024-01-15 08:00:00 UTC

MediaEntry entry(const std::wstring& name, std::uint64_t size, std::int64_t modified = kMay2024) {
    return {L"C:\\Media\\" + name, size, modified, MediaKind::Image};
}

TEST(DuplicateExport, CsvFieldsAreQuotedOnlyWhenTheyMustBe) {
    EXPECT_EQ(csvField("plain.jpg"), "plain.jpg");
    EXPECT_EQ(csvField(""), "");
    EXPECT_EQ(csvField("a,b"), "\"a,b\"");
    EXPECT_EQ(csvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(csvField("two\nlines"), "\"two\nlines\"");
    EXPECT_EQ(csvField("cr\r"), "\"cr\r\"");
}

TEST(DuplicateExport, LocalTimeWithItsOffset) {
    struct Case {
        const char* zone;
        std::int64_t ticks;
        const char* expected;
    };
    const Case cases[] = {
        {kUtc, kMay2024, "2024-05-01T12:34:56+00:00"},
        {kBerlin, kMay2024, "2024-05-01T14:34:56+02:00"},
        {kBerlin, kJanuary2024, "2024-01-15T09:00:00+01:00"},
        {kNewYork, kJanuary2024, "2024-01-15T03:00:00-05:00"},
        {kUtc, kMay2024 + 9999999, "2024-05-01T12:34:56+00:00"},  // fractions of a second are cut
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(isoLocalTime(c.ticks), c.expected) << c.zone;
    }
}

// Names a spreadsheet must read back exactly: a comma, quotes, a line break,
// scripts other than Latin, a character outside the basic plane.
TEST(DuplicateExport, ReadsBackThroughACsvReader) {
    ScopedTimeZone zone(kUtc);
    std::vector<MediaEntry> entries = {
        entry(L"plain.jpg", 10),
        entry(L"a,b.jpg", 10),
        entry(L"say \"hi\".jpg", 7, kJanuary2024),
        entry(L"line\nbreak.jpg", 7),
        entry(L"\u5199\u771f \u0444\u043e\u0442\u043e \U0001F600.jpg", 10),
        entry(L"alone.jpg", 3),
    };
    DuplicateState state;
    state.dupResult.groups = {{{0, 1, 4}, 10}, {{5}, 3}, {{2, 3}, 7}};

    const std::string text = duplicateResultCsv(state, entries);
    ASSERT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);  // UTF-8 byte-order mark first
    const std::vector<csv::Record> records = csv::parse(text);
    const std::vector<csv::Record> expected = {
        {"Group", "Action", "Size", "Modified", "Path"},
        {"1", "KEEP", "10", "2024-05-01T12:34:56+00:00", "C:\\Media\\plain.jpg"},
        {"1", "DELETE", "10", "2024-05-01T12:34:56+00:00", "C:\\Media\\a,b.jpg"},
        {"1", "DELETE", "10", "2024-05-01T12:34:56+00:00",
         "C:\\Media\\\xE5\x86\x99\xE7\x9C\x9F \xD1\x84\xD0\xBE\xD1\x82\xD0\xBE \xF0\x9F\x98\x80.jpg"},
        // The one-member group has no row in the groups list, so it is not numbered.
        {"2", "KEEP", "7", "2024-01-15T08:00:00+00:00", "C:\\Media\\say \"hi\".jpg"},
        {"2", "DELETE", "7", "2024-05-01T12:34:56+00:00", "C:\\Media\\line\nbreak.jpg"},
    };
    EXPECT_EQ(records, expected);
    EXPECT_NE(text.find("\r\n1,KEEP,"), std::string::npos);  // records end in CR LF
}

TEST(DuplicateExport, DecisionsFollowTheMarksOfEveryGroup) {
    std::vector<MediaEntry> entries;
    for (int i = 0; i < 8; ++i) entries.push_back(entry(L"f" + std::to_wstring(i) + L".jpg", 5));
    DuplicateState state;
    state.dupResult.groups = {{{0, 1, 2}, 5}, {{3, 4, 5}, 5}, {{6, 7, 20}, 5}};
    // Group 0: a policy chose 2, a hand DELETE on 2 and a hand KEEP on 1 override it.
    GroupMarks& first = state.groupMarks[0];
    first.policyApplied = true;
    first.policyKeep = 2;
    first.manualKeep = {1};
    first.manualDelete = {2};
    // Group 1: a policy chose 5. Group 2 was never selected; member 20 lies past the
    // entry list (a result from before a deletion) and is left out.
    state.groupMarks[1].policyApplied = true;
    state.groupMarks[1].policyKeep = 5;
    // The selected group's shown marks do not matter: every group is decided alike.
    state.keepEntries = {0};

    std::vector<std::pair<std::string, std::string>> decisions;
    const std::vector<csv::Record> records = csv::parse(duplicateResultCsv(state, entries));
    for (std::size_t i = 1; i < records.size(); ++i)
        decisions.emplace_back(records[i][4].substr(records[i][4].rfind('\\') + 1), records[i][1]);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"f0.jpg", "DELETE"}, {"f1.jpg", "KEEP"},   {"f2.jpg", "DELETE"}, {"f3.jpg", "DELETE"},
        {"f4.jpg", "DELETE"}, {"f5.jpg", "KEEP"},   {"f6.jpg", "KEEP"},   {"f7.jpg", "DELETE"},
    };
    EXPECT_EQ(decisions, expected);
}

}  // namespace
