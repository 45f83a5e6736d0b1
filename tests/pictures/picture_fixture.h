// Pictures in tests: a QuickDraw session over a memory surface, pictures
// built from bytes (the header in host order, the opcodes as stored), and
// the outside fixtures read from disk.
#ifndef TBX_TESTS_PICTURES_PICTURE_FIXTURE_H
#define TBX_TESTS_PICTURES_PICTURE_FIXTURE_H

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MacMemory.h"
#include "pictures/picture_format.h"
#include "pictures/picture_internal.h"
#include "quickdraw/qd_fixture.h"

namespace picturetest {

// A picture handle of `frame` holding `opcodes` after the 10-byte header.
inline PicHandle pictureOf(const Rect& frame, const std::vector<uint8_t>& opcodes) {
  Handle h = NewHandle(static_cast<Size>(10 + opcodes.size()));
  if (h == nullptr) return nullptr;
  PicPtr p = reinterpret_cast<PicPtr>(*h);
  p->picSize = static_cast<short>(10 + opcodes.size());
  p->picFrame = frame;
  if (!opcodes.empty()) std::memcpy(*h + 10, opcodes.data(), opcodes.size());
  return reinterpret_cast<PicHandle>(h);
}

// The version 2 opening (version -1 header over `frame`) followed by `body`
// and, unless `end` is false, the end opcode.
inline std::vector<uint8_t> version2(const Rect& frame, std::vector<uint8_t> body, bool end = true) {
  std::vector<uint8_t> out = {0x00, 0x11, 0x02, 0xFF, 0x0C, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  auto fixed = [&](short v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(0);
    out.push_back(0);
  };
  fixed(frame.left);
  fixed(frame.top);
  fixed(frame.right);
  fixed(frame.bottom);
  for (int i = 0; i < 4; ++i) out.push_back(0);
  out.insert(out.end(), body.begin(), body.end());
  if (end) {
    out.push_back(0x00);
    out.push_back(0xFF);
  }
  return out;
}

inline std::vector<uint8_t> readFixture(const std::string& name) {
  std::vector<uint8_t> bytes;
  std::string path = std::string(TBX_FIXTURES_DIR) + "/pict/" + name;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  return bytes;
}

// A fixture picture file (512-byte header) as a picture handle.
inline PicHandle fixturePicture(const std::vector<uint8_t>& file) {
  if (file.size() < 512 + 10) return nullptr;
  const uint8_t* p = file.data() + 512;
  Rect frame{static_cast<short>(tbx::readU16(p + 2)), static_cast<short>(tbx::readU16(p + 4)),
             static_cast<short>(tbx::readU16(p + 6)), static_cast<short>(tbx::readU16(p + 8))};
  return pictureOf(frame, std::vector<uint8_t>(file.begin() + 522, file.end()));
}

inline const char* const kFixtureNames[] = {
    "16bit.pict", "32bit.pict", "4.pict",    "6.pict",         "7.pict",       "8.pict",
    "BLK.PCT",    "FLAG_B24.PCT", "J19.pict", "Picture14.pict", "TRU256.PCT",  "VENUS.PCT",
    "cow.pict",   "demo.pict",  "mire16.pict", "mire32.pict",   "oom.pict"};

}  // namespace picturetest

#endif
