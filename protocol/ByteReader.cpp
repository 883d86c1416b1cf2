/*
 * Reads advance one cursor, `pos_`, and each passes Need, directly or through a smaller read,
 * before touching the buffer. A failure is never cleared, so the zeros returned after it are
 * placeholders, not packet data.
 */
#include "protocol/ByteReader.h"

#include <bit>

namespace dm::net {

bool ByteReader::Need(size_t count) {
  if (!ok_) return false;
  if (Remaining() < count) {
    Fail("truncated packet");
    return false;
  }
  return true;
}

void ByteReader::Fail(const char* why) {
  // Keeps the first reason, since later failures may only follow from it.
  if (ok_) error_ = why;
  ok_ = false;
}

uint8_t ByteReader::U8() {
  if (!Need(1)) return 0;
  return bytes_[pos_++];
}

bool ByteReader::Bool() {
  uint8_t value = U8();
  if (value > 1) Fail("bad bool");
  return value == 1;
}

uint16_t ByteReader::U16() {
  if (!Need(2)) return 0;
  // Low byte first: bytes 34 12 read as 0x1234.
  uint16_t value = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
  pos_ += 2;
  return value;
}

uint32_t ByteReader::U32() {
  if (!Need(4)) return 0;
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes_[pos_ + i]) << (8 * i);
  pos_ += 4;
  return value;
}

float ByteReader::F32() { return std::bit_cast<float>(U32()); }

std::string ByteReader::String(size_t maxBytes) {
  size_t length = U16();
  if (!ok_) return {};
  // Checked before Need, so an overlong length is reported as such even in a short packet.
  if (length > maxBytes) {
    Fail("string too long");
    return {};
  }
  if (!Need(length)) return {};
  std::string text(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
  pos_ += length;
  return text;
}

size_t ByteReader::Count(size_t maxCount) {
  size_t count = U16();
  if (ok_ && count > maxCount) {
    Fail("too many elements");
    return 0;
  }
  return ok_ ? count : 0;
}

std::span<const uint8_t> ByteReader::Bytes(size_t count) {
  if (!Need(count)) return {};
  // A view into the packet, not a copy: it must not outlive the buffer.
  std::span<const uint8_t> out = bytes_.subspan(pos_, count);
  pos_ += count;
  return out;
}

}  // namespace dm::net
