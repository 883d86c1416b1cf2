/*
 * Builds a packet in one growing buffer; a refused string or count appends nothing and clears
 * `ok_` for good, so check Ok() before using the bytes.
 */
#include "protocol/ByteWriter.h"

#include <bit>
#include <limits>

namespace dm::net {

void ByteWriter::U16(uint16_t value) {
  bytes_.push_back(static_cast<uint8_t>(value));
  bytes_.push_back(static_cast<uint8_t>(value >> 8));
}

void ByteWriter::U32(uint32_t value) {
  // 0x12345678 goes out as 78 56 34 12.
  for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<uint8_t>(value >> shift));
}

void ByteWriter::F32(float value) { U32(std::bit_cast<uint32_t>(value)); }

void ByteWriter::String(const std::string& text, size_t maxBytes) {
  // The size must also fit the 16-bit prefix, whatever maxBytes allows: 65536 would wrap to 0.
  if (text.size() > maxBytes || text.size() > std::numeric_limits<uint16_t>::max()) {
    ok_ = false;
    return;
  }
  U16(static_cast<uint16_t>(text.size()));
  bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void ByteWriter::Count(size_t count, size_t maxCount) {
  if (count > maxCount || count > std::numeric_limits<uint16_t>::max()) {
    ok_ = false;
    return;
  }
  U16(static_cast<uint16_t>(count));
}

}  // namespace dm::net
