#pragma once
// Appends little-endian values to a packet. A value that breaks a protocol limit marks the
// writer as failed instead of producing a packet the other side would reject.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dm::net {

class ByteWriter {
 public:
  void U8(uint8_t value) { bytes_.push_back(value); }
  void Bool(bool value) { U8(value ? 1 : 0); }
  void U16(uint16_t value);
  void U32(uint32_t value);
  void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
  void F32(float value);
  // A length-prefixed string; fails the writer when longer than maxBytes.
  void String(const std::string& text, size_t maxBytes);
  // An element count; fails the writer when above maxCount.
  void Count(size_t count, size_t maxCount);
  // Raw bytes with no length of their own (the caller wrote one).
  void Bytes(const uint8_t* data, size_t size) { bytes_.insert(bytes_.end(), data, data + size); }
  void Fail() { ok_ = false; }

  bool Ok() const { return ok_; }
  size_t Size() const { return bytes_.size(); }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
  bool ok_ = true;
};

}  // namespace dm::net
