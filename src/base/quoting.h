#pragma once
// File names in messages printed outside the editor's screen (standard output and standard
// error): a name that the terminal would act on or could not show is quoted and escaped the
// way a POSIX shell reads it back, so it can neither move the cursor, set a title, switch
// screens nor fake a line of the report.

#include <string>
#include <string_view>

namespace pemzo {

// `name` unchanged when every character is printable in the character set (UTF-8 when `utf8`,
// else ASCII): no C0 control, DEL, C1 control (U+0080 to U+009F) or byte that is not a valid
// character. Otherwise the whole name quoted in the shell-escape style of the GNU tools:
// printable runs in single quotes, a quote as \', every other byte as $'\n'-style or octal
// $'\033' escapes, for example ''$'\033'']0;x'$'\a'.
std::string quote_name(std::string_view name, bool utf8);

}  // namespace pemzo
