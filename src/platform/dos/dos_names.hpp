#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel::vpc {

// DOS file names: a name of 1 to 8 characters and an optional extension of
// up to 3 after one dot, without regard to case. The characters DOS allows
// are the ASCII letters and digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~.
//
// Host names that are no such name (too long, more than one dot, a leading
// dot, a space or another character DOS forbids, anything outside ASCII)
// cannot be seen from DOS: a directory search does not list them and a DOS
// name never opens them. That is also what keeps the temporary files of a
// save (which start with a dot) out of the program's sight.

// Letters a-z made capitals; every other byte stays.
char DosUpper(char c);
std::string DosUpper(std::string_view text);
// The same name without regard to the case of ASCII letters.
bool SameDosName(std::string_view a, std::string_view b);

bool IsDosName(std::string_view name);

// A name in the 11-character form DOS compares in directory searches: the
// name padded with spaces to 8, then the extension padded to 3. "." and ".."
// keep their dots in the name part.
using FcbName = std::array<char, 11>;
std::optional<FcbName> FcbNameOf(std::string_view dos_name);
// A search pattern in the same form: '*' fills the rest of its part with
// '?' (anything after it in that part is ignored), '?' stays. Null when the
// pattern is no DOS name with wildcards.
std::optional<FcbName> FcbPatternOf(std::string_view pattern);
// DOS matching: a '?' in the pattern matches any character, a space
// included, so "A?" matches "A" and "AB"; "*" matches only names without an
// extension and "*.*" matches every name.
bool FcbMatches(const FcbName& pattern, const FcbName& name);

inline constexpr size_t kLabelLength = 11;
// A volume label: 1 to kLabelLength characters, those of a file name and the space.
bool IsVolumeLabel(std::string_view label);
// The label as a directory search reports it: a label longer than eight
// characters gets a dot after the eighth, as if the rest were an extension.
std::string LabelSearchName(std::string_view label);
FcbName LabelFcbName(std::string_view label);

// '*' matches any run of characters (separators included) and '?' exactly
// one, without regard to case.
bool WildcardMatches(std::string_view pattern, std::string_view text);

}  // namespace vantorel::vpc
