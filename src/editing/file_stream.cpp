// Placeholder until this layer is written.
#include "editing/file_stream.h"

namespace pemzo {
std::string IoResult::message() const {
  return {};
}
FileStream::~FileStream() {}
FileStream::FileStream(FileStream&& o) noexcept : fd_(o.fd_), writable_(o.writable_) {
  o.fd_ = -1;
}
FileStream& FileStream::operator=(FileStream&& o) noexcept {
  fd_ = o.fd_;
  writable_ = o.writable_;
  o.fd_ = -1;
  return *this;
}
std::optional<FileStream> FileStream::open(const std::string&, bool, int*) {
  return std::nullopt;
}
file_offset FileStream::length() const {
  return 0;
}
std::size_t FileStream::read_at(file_offset, std::uint8_t*, std::size_t) const {
  return 0;
}
IoResult FileStream::write_byte_at(file_offset, std::uint8_t) {
  return {};
}
IoResult FileStream::sync_and_close() {
  return {};
}
void FileStream::close() {}
}  // namespace pemzo
