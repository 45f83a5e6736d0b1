/*
 * The exported byte-order calls (TBX_ByteSwap...), which turn big-endian data
 * from files into host order and back, and the conversions between Macintosh
 * and Windows rectangles. Nothing here checks its pointers: callers pass
 * buffers they know the size of (the resource conversion bounds them first).
 */
#include <cstring>
#include <utility>

#include "TBXLib.h"

namespace {

void reverseBytes(void* p, int count) {
  auto* bytes = static_cast<unsigned char*>(p);
  for (int i = 0, j = count - 1; i < j; ++i, --j) std::swap(bytes[i], bytes[j]);
}

}  // namespace

TBX_EXTERN_C_BEGIN

void TBX_ByteSwapWORD(void* p) { reverseBytes(p, 2); }

void TBX_ByteSwapLONG(void* p) { reverseBytes(p, 4); }

void TBX_ByteSwapRect(void* p) {
  auto* bytes = static_cast<unsigned char*>(p);
  for (int i = 0; i < 8; i += 2) reverseBytes(bytes + i, 2);
}

void TBX_ByteSwapWORDS(void* p, SInt32 byteCount) {
  auto* bytes = static_cast<unsigned char*>(p);
  for (SInt32 i = 0; i < byteCount / 2; ++i) reverseBytes(bytes + 2 * i, 2);
}

void TBX_ByteSwapLONGS(void* p, SInt32 byteCount) {
  auto* bytes = static_cast<unsigned char*>(p);
  for (SInt32 i = 0; i < byteCount / 4; ++i) reverseBytes(bytes + 4 * i, 4);
}

void TBX_ByteSwapFLOAT(void* p) { reverseBytes(p, 4); }

void TBX_ByteSwapFLOATS(void* p, SInt16 byteCount) {
  if (byteCount < 0) return;
  TBX_ByteSwapLONGS(p, byteCount);
}

void TBX_ByteSwapDOUBLE(void* p) { reverseBytes(p, 8); }

void TBX_ByteSwapEXTENDED(void* p) { reverseBytes(p, 10); }

void TBX_ByteSwap881(void* p) { reverseBytes(p, 12); }

// Layout: seed (4), flags (2), size (2, entries - 1), then size + 1 entries of
// four 16-bit fields. The size locates the entries, so it is read in host
// order: after its own conversion when arriving, before it when leaving.
void TBX_ByteSwapCLUT(SInt16 toHost, void* ctab) {
  auto* bytes = static_cast<unsigned char*>(ctab);
  SInt16 size;
  if (!toHost) std::memcpy(&size, bytes + 6, 2);
  TBX_ByteSwapWORD(bytes + 6);
  if (toHost) std::memcpy(&size, bytes + 6, 2);
  TBX_ByteSwapLONG(bytes);
  TBX_ByteSwapWORD(bytes + 4);
  for (int entry = 0; entry <= size; ++entry) TBX_ByteSwapWORDS(bytes + 8 + 8 * entry, 8);
}

UInt16 TBX_GetByteSwapWORD(const void* p) {
  auto* bytes = static_cast<const unsigned char*>(p);
  return static_cast<UInt16>(bytes[0] << 8 | bytes[1]);
}

UInt32 TBX_GetByteSwapLONG(const void* p) {
  auto* bytes = static_cast<const unsigned char*>(p);
  return static_cast<UInt32>(bytes[0]) << 24 | static_cast<UInt32>(bytes[1]) << 16 |
         static_cast<UInt32>(bytes[2]) << 8 | bytes[3];
}

void TBX_GetByteSwapRect(const void* src, Rect* dst) {
  auto* bytes = static_cast<const unsigned char*>(src);
  // Read all four before storing: src and dst may be the same record.
  Rect r;
  r.top = static_cast<short>(TBX_GetByteSwapWORD(bytes));
  r.left = static_cast<short>(TBX_GetByteSwapWORD(bytes + 2));
  r.bottom = static_cast<short>(TBX_GetByteSwapWORD(bytes + 4));
  r.right = static_cast<short>(TBX_GetByteSwapWORD(bytes + 6));
  std::memcpy(dst, &r, sizeof r);
}

void TBX_ConvMRtoWR(const Rect* macRect, RECT* winRect) {
  winRect->left = macRect->left;
  winRect->top = macRect->top;
  winRect->right = macRect->right;
  winRect->bottom = macRect->bottom;
}

void TBX_ConvWRtoMR(const RECT* winRect, Rect* macRect) {
  macRect->top = static_cast<short>(winRect->top);
  macRect->left = static_cast<short>(winRect->left);
  macRect->bottom = static_cast<short>(winRect->bottom);
  macRect->right = static_cast<short>(winRect->right);
}

TBX_EXTERN_C_END
