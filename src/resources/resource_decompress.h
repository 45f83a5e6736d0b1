/*
 * Compressed resources of System 7 files: the header that precedes the
 * compressed stream, and the three decompressors (IDs 0 and 1 with header
 * version 8, ID 2 with header version 9). Used when a resource whose
 * attribute byte on disk has bit 0 set is loaded, and by tbxres.
 *
 * Header (big-endian; offsets from the start of the stored data):
 *
 *   OFFSET  SIZE  DESCRIPTION
 *   0       4     signature A8 9F 65 72
 *   4       2     header length: 18 (0 is read as 18)
 *   6       1     header version: 8 or 9
 *   7       1     extended attributes: bit 0 set (compressed)
 *   8       4     decompressed length
 *   version 8:
 *   12      1     working buffer fraction (not needed to decode)
 *   13      1     expansion bytes (not needed to decode)
 *   14      2     decompressor ID: 0 or 1
 *   16      2     reserved: 0
 *   version 9:
 *   12      2     decompressor ID: 2
 *   14      2     extra working room (not needed to decode)
 *   16      1     custom table size - 1
 *   17      1     flags: bit 0 custom table follows, bit 1 tagged stream
 *   18            the compressed stream (after the custom table, if any)
 */
#ifndef TBX_RESOURCES_RESOURCE_DECOMPRESS_H
#define TBX_RESOURCES_RESOURCE_DECOMPRESS_H

#include <cstdint>

namespace tbx {

constexpr uint32_t kCompressedHeaderSize = 18;

struct CompressedHeader {
  uint8_t version;
  int16_t decompressorId;
  uint32_t decompressedLength;
};

// Reads and checks the header of `length` stored bytes. False with
// `problem` naming what is wrong.
bool readCompressedHeader(const unsigned char* stored, uint32_t length, CompressedHeader* header,
                          const char** problem);

// Decompresses `length` stored bytes (header included) into `out`, which
// holds exactly the header's decompressed length. Every read stays inside
// `stored` and every write inside `out`; false with `problem` set when the
// data is damaged or its decompressor unknown, and `out` is then garbage.
bool decompressResource(const unsigned char* stored, uint32_t length, unsigned char* out, uint32_t outLength,
                        const char** problem);

}  // namespace tbx

#endif
