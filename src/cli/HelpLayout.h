#pragma once
// The tool's helps as a terminal shows them: no line wider than 80 columns, in either language. The
// texts are written as paragraphs and tables; here each is filled anew to that width:
// - a paragraph (lines that start at the margin) is filled line by line, its lines joined;
// - an entry of a table ("  --key-file FILE    read the key ...", "  3  refused ...") keeps its term
//   and continues its description under the description's first column;
// - a line ending in ":" before indented lines ("Options:") stands alone, and a paragraph's own lines
//   that stand further in ("Usage: ... DATABASE" then "         -- PROGRAM ...") continue it there;
//   a usage line without such lines continues under the command's first argument;
// - empty lines stay. A dash between words never begins a line. UTF-8, one column a character.
#include <cstddef>
#include <string>
#include <string_view>

namespace kestravon::cli {

inline constexpr std::size_t kHelpWidth = 80;

std::string laidOutHelp(std::string_view text, std::size_t width = kHelpWidth);

// The columns that a line of UTF-8 text takes: its characters.
std::size_t columnsOf(std::string_view line);

}  // namespace kestravon::cli
