#pragma once
// The pure parts of the searches and prompts: the block scanner that finds a byte pattern in
// the document (the file with the unsaved changes laid over it), and the readers of the typed
// hex texts.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_offset.h"
#include "editing/byte_search.h"

namespace pemzo {

// Read up to `count` bytes at `offset` into `dest`, the unsaved changes laid over (the
// document's read); the number read, 0 at the end or on error.
using block_reader = std::function<std::size_t(file_offset, std::uint8_t*, std::size_t)>;
// Called after each block with the offset scanned up to; false cancels the scan.
using scan_progress = std::function<bool(file_offset)>;

struct ScanRequest {
  std::span<const std::uint8_t> pattern;
  // Per byte of the pattern: 0xFF compares it, 0x00 takes any byte (a wildcard); empty
  // compares every byte.
  std::span<const std::uint8_t> mask;
  // A second pattern of the same length looked for at the same time (the same text in the
  // other UTF-16 byte order); empty for none. The match nearest in the scan's direction wins.
  std::span<const std::uint8_t> second;
  file_offset start = 0;                          // the first offset at which a match may begin
  file_offset end = 0;                            // one past the last byte that may be read
  std::size_t block_size = std::size_t{1} << 20;  // a multiple of the page size
  bool any_case = false;  // ASCII letters match in either case; every other byte exactly
};

enum class ScanOutcome { found, not_found, cancelled };

struct ScanResult {
  ScanOutcome outcome = ScanOutcome::not_found;
  file_offset offset = -1;  // the match's first byte when found
  int which = 0;            // 1 when the request's second pattern matched
};

// Find the first occurrence of the pattern that begins at or after `start` and ends at or
// before `end`. The file is read in blocks at page-aligned offsets into a page-aligned buffer;
// a match across two blocks is found. A short read ends the scan as the end of the file would.
// An empty pattern is never found.
ScanResult scan_for(const ScanRequest& request, const block_reader& read,
                    const scan_progress& keep_going = {});
// Find the last occurrence that begins at or after `start` and ends at or before `end`. The
// blocks are read from the end down, at page-aligned offsets; the first n - 1 bytes of each
// block are carried below the next one down, so that a match across two blocks is found. A
// short read searches what it delivered and goes on below it. `keep_going` gets the lowest
// offset scanned so far.
ScanResult scan_back_for(const ScanRequest& request, const block_reader& read,
                         const scan_progress& keep_going = {});

// The kernel's view of a request: its pattern, mask and any-case, and its second pattern.
EitherPattern pattern_of(const ScanRequest& request);

// The bytes of a hex text (an even number of hex digits, either case), or nullopt when it holds
// anything but hex digits or has an odd length.
std::optional<std::vector<std::uint8_t>> parse_hex_bytes(std::string_view text);

// A hex pattern as people write it: pairs of hex digits (either case) or "??" for any byte,
// with blanks, commas, colons or 0x prefixes between pairs or none, the forms a paste takes.
// `text` is the line with those separators at both ends removed and "0" appended when its last
// pair has one character, so that a last single digit is the high digit of the last byte; it is
// what the pattern is shown as.
struct HexPattern {
  std::string text;
  std::vector<std::uint8_t> bytes;  // 0 where the mask is 0
  std::vector<std::uint8_t> mask;   // 0xFF for a byte, 0x00 for "??"
  std::string error;                // why the line is refused; empty when it is not
  bool any_wildcard() const;
};
// `allow_wildcards_alone`: a pattern of "??" pairs only is taken (a replacement that keeps
// every byte); a search needs one byte to look for.
HexPattern parse_hex_pattern(std::string_view line, bool allow_wildcards_alone = false);

// The UTF-16 code units of a UTF-8 text (characters above U+FFFF as surrogate pairs), or
// nullopt when it is not valid UTF-8 (a stray or missing continuation byte, an overlong form, a
// surrogate, a value above U+10FFFF).
std::optional<std::vector<std::uint16_t>> utf16_of(std::string_view utf8);
// The bytes of code units in little-endian or big-endian order.
std::vector<std::uint8_t> utf16_bytes(const std::vector<std::uint16_t>& units, bool big_endian);

// A page number in hex, read as C's "%lx" (strtoul in base 16) reads it: blanks skipped, an
// optional + or -, an optional 0x or 0X, either case, ending at the first character that is
// not a hex digit. nullopt when the line holds no number. A number too large for 64 bits is
// the largest; a negative one wraps (-1 is the largest, so the last page).
std::optional<std::uint64_t> parse_page_number(std::string_view line);

}  // namespace pemzo
