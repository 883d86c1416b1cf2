#pragma once
// Text that players write for each other (chat lines, nicknames) is shown as plain text:
// nothing in it may change how the screen lays out anything else. PlainText keeps printable
// characters only and caps the length in characters, never splitting one. The server applies
// it to what it relays and every client again to what it shows.

#include <cstddef>
#include <string>
#include <string_view>

namespace dm::net {

// The longest chat line, in characters (the chat's text field takes no more).
inline constexpr size_t kMaxChatChars = 200;
// How fast a player may chat: a burst of this many lines, then one line a second; the room
// service drops lines past that, and the sender's chat holds them back itself.
inline constexpr double kChatBurst = 5.0;
inline constexpr double kChatLinesPerSecond = 1.0;

// Removes control characters (C0, DEL, C1, line and paragraph separators), the invisible
// direction controls that reorder neighbouring text, and bytes that are not valid UTF-8, then
// keeps at most `maxChars` characters.
std::string PlainText(std::string_view text, size_t maxChars);

// Characters (code points) of valid UTF-8 text.
size_t CharCount(std::string_view text);

}  // namespace dm::net
