#pragma once
// A message box that an operation asks the shell to show. Portable code returns
// one of these instead of calling the platform, so it stays testable.
#include <optional>
#include <string>

enum class MessageIcon { Information, Warning, Error };

struct UserMessage {
    std::wstring text;
    std::wstring title;
    MessageIcon icon = MessageIcon::Information;
};

using MaybeMessage = std::optional<UserMessage>;

inline bool operator==(const UserMessage& a, const UserMessage& b) {
    return a.text == b.text && a.title == b.title && a.icon == b.icon;
}
