// Writes a small sample file to try Pemzo on: a few pages of text, counting bytes and
// control codes, so that every part of the screen has something to show.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
    return 2;
  }
  std::string data("MZ\x90\x00\x03\x00\x00\x00\x04\x00\x00\x00\xFF\xFF\x00\x00", 16);
  data += "Hello, world!\r\n";
  data += '\0';
  data +=
      "Pemzo shows a file as pages of 256 bytes: the offset, sixteen bytes in hex and the same ";
  data +=
      "bytes as characters. Move with the cursor keys, type hex digits or characters to change ";
  data += "bytes, F2 undoes, F5 and F6 search, F3 goes to a page, Esc asks whether to save.";
  while (data.size() % 16 != 0) data += ' ';
  for (int i = 0; i < 512; ++i) data += static_cast<char>(i & 0xFF);
  std::FILE* f = std::fopen(argv[1], "wb");
  if (f == nullptr || std::fwrite(data.data(), 1, data.size(), f) != data.size() ||
      std::fclose(f) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
