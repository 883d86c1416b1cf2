#pragma once
// Reads little-endian values from a received packet. Every read is bounds-checked: reading
// past the end, a string or count above its limit, or a bool other than 0/1 marks the reader
// as failed, and later reads return zero values. Callers check Ok() once at the end.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace dm::net {

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  uint8_t U8();
  bool Bool();
  uint16_t U16();
  uint32_t U32();
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32();
  std::string String(size_t maxBytes);
  // The next `count` bytes as they are (empty and failed when fewer remain).
  std::span<const uint8_t> Bytes(size_t count);
  // An element count no larger than maxCount.
  size_t Count(size_t maxCount);
  void Fail(const char* why);

  bool Ok() const { return ok_; }
  bool AtEnd() const { return pos_ == bytes_.size(); }
  size_t Remaining() const { return bytes_.size() - pos_; }
  const char* Error() const { return error_; }

 private:
  bool Need(size_t count);

  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
  bool ok_ = true;
  const char* error_ = "";
};

}  // namespace dm::net
