/*
 * Resource data conversion by type (TBX_ByteSwap_Code, TBX_ByteSwap). Each
 * built-in type is a layout function that walks its fields with a Walker.
 * The walk runs twice: once to check that every field and every counted part
 * lies inside the data, then to convert. So a resource too short for its
 * layout is left exactly as read, never converted in part or out of bounds.
 *
 * Counts and offsets that locate variable parts are read in host order: from
 * the file bytes before conversion when loading, from host bytes before
 * conversion when writing. Layout functions read them before converting the
 * fields that hold them, so both passes see the same values.
 */
#include "resources/resource_swap.h"

#include <cstdio>
#include <cstring>

#include "TBXLib.h"
#include "session/session.h"

namespace tbx {
namespace {

// Packs four characters into a ResType with the first character in the high byte, so "MENU"
// compares equal to the value read from a big-endian type field.
constexpr ResType fourCC(const char (&s)[5]) {
  return static_cast<ResType>(static_cast<unsigned char>(s[0])) << 24 |
         static_cast<ResType>(static_cast<unsigned char>(s[1])) << 16 |
         static_cast<ResType>(static_cast<unsigned char>(s[2])) << 8 |
         static_cast<ResType>(static_cast<unsigned char>(s[3]));
}

// Bounds-checks and, when asked, converts one resource buffer. A Walker built with apply false
// only records whether every touched range lies inside the data. A Walker built with apply true
// converts as well.
class Walker {
 public:
  Walker(SwapDirection direction, unsigned char* data, uint32_t size, bool apply)
      : data_(data), size_(size), toHost_(direction == SwapDirection::kToHost), apply_(apply) {}

  bool fits() const { return fits_; }
  bool toHost() const { return toHost_; }
  uint32_t size() const { return size_; }

  // A failed check clears fits_ for good, so later fields can't make the resource look complete
  // again. Offsets are 64-bit, so offset + length can't wrap for any uint32_t size.
  bool has(uint64_t offset, uint64_t length) {
    if (offset + length <= size_) return true;
    fits_ = false;
    return false;
  }

  // Each converter checks bounds in both passes. It changes bytes only in the apply pass.
  void word(uint64_t offset) {
    if (has(offset, 2) && apply_) TBX_ByteSwapWORD(data_ + offset);
  }
  void longWord(uint64_t offset) {
    if (has(offset, 4) && apply_) TBX_ByteSwapLONG(data_ + offset);
  }
  void rect(uint64_t offset) {
    if (has(offset, 8) && apply_) TBX_ByteSwapRect(data_ + offset);
  }
  void words(uint64_t offset, uint64_t count) {
    if (has(offset, 2 * count) && apply_) TBX_ByteSwapWORDS(data_ + offset, static_cast<SInt32>(2 * count));
  }
  void longWords(uint64_t offset, uint64_t count) {
    if (has(offset, 4 * count) && apply_) TBX_ByteSwapLONGS(data_ + offset, static_cast<SInt32>(4 * count));
  }

  // Reads 0 past the end, after marking the walk as not fitting.
  uint8_t byte(uint64_t offset) { return has(offset, 1) ? data_[offset] : 0; }

  // A 16-bit or 32-bit field in host order, whichever way the data goes.
  int16_t hostWord(uint64_t offset) {
    if (!has(offset, 2)) return 0;
    // Going to host, the bytes are still big-endian and are swapped on read. Going to file, they
    // are still native and are copied as they are. Either way the caller sees the host value
    // before the field itself is converted.
    uint16_t value = toHost_ ? TBX_GetByteSwapWORD(data_ + offset) : nativeWord(offset);
    return static_cast<int16_t>(value);
  }
  int32_t hostLong(uint64_t offset) {
    if (!has(offset, 4)) return 0;
    uint32_t value;
    if (toHost_) {
      value = TBX_GetByteSwapLONG(data_ + offset);
    } else {
      std::memcpy(&value, data_ + offset, 4);
    }
    return static_cast<int32_t>(value);
  }

  // Does no bounds check. Callers must call has() on the same range first, as hostWord and
  // layoutAlrt do.
  uint16_t nativeWord(uint64_t offset) {
    uint16_t value;
    std::memcpy(&value, data_ + offset, 2);
    return value;
  }
  void storeNativeWord(uint64_t offset, uint16_t value) {
    if (apply_) std::memcpy(data_ + offset, &value, 2);
  }

 private:
  unsigned char* data_;
  uint32_t size_;
  bool toHost_;
  bool apply_;
  // Starts true and only ever goes false. swapResourceData reads it after the check pass.
  bool fits_ = true;
};

// Colour table: seed (L), flags (W), size (W, entries - 1), then entries of
// value, red, green, blue (W each).
void colorTable(Walker& w, uint64_t at) {
  // Read before the word at at+6 is converted, so both passes size the same table. For example,
  // last = 1 gives 2 entries, which is 8 words (16 bytes) from at+8. Any negative value gives no
  // entries.
  int16_t last = w.hostWord(at + 6);
  w.longWord(at);
  w.word(at + 4);
  w.word(at + 6);
  if (last >= 0) w.words(at + 8, 4 * (static_cast<uint64_t>(last) + 1));
}

void pixelMap(Walker& w, uint64_t at) {
  w.longWord(at);
  w.word(at + 4);
  w.rect(at + 6);
  w.word(at + 14);
  w.word(at + 16);
  w.longWord(at + 18);
  w.longWord(at + 22);
  w.longWord(at + 26);
  // Converts the four single words at at+30, at+32, at+34 and at+36.
  for (int offset = 30; offset <= 36; offset += 2) w.word(at + offset);
  w.longWord(at + 38);
  w.longWord(at + 42);
  w.longWord(at + 46);
}

void bitMap(Walker& w, uint64_t at) {
  w.longWord(at);
  w.word(at + 4);
  w.rect(at + 6);
}

void layoutAcur(Walker& w) {
  // The count is read before word 0 is converted. The loop stops as soon as a frame falls outside
  // the data, so a huge count does no further work.
  int16_t frames = w.hostWord(0);
  w.word(0);
  w.word(2);
  for (int i = 0; i < frames && w.fits(); ++i) {
    w.word(4 + 4 * i);
    w.word(6 + 4 * i);
  }
}

// Bit i of the host stage word is bit kStagePermutation[i] of the file's two
// bytes taken low byte first.
constexpr int kStagePermutation[16] = {15, 14, 12, 13, 11, 10, 8, 9, 7, 6, 4, 5, 3, 2, 0, 1};

// Converts the rectangle and word at 0 and 8. The word at 10 is rebuilt bit by bit rather than
// byte-swapped.
void layoutAlrt(Walker& w, bool apply) {
  w.rect(0);
  w.word(8);
  // The check pass stops here once the word is known to lie inside the data. Only the apply pass
  // moves bits.
  if (!w.has(10, 2) || !apply) return;
  uint16_t from = w.nativeWord(10);
  uint16_t to = 0;
  for (int i = 0; i < 16; ++i) {
    if (w.toHost()) {
      // To host, host bit i takes file bit kStagePermutation[i]. To file, the mapping runs the
      // other way, so the two directions are inverses.
      if (from & (1u << kStagePermutation[i])) to |= static_cast<uint16_t>(1u << i);
    } else {
      if (from & (1u << i)) to |= static_cast<uint16_t>(1u << kStagePermutation[i]);
    }
  }
  w.storeNativeWord(10, to);
}

void layoutCntl(Walker& w) {
  w.rect(0);
  w.word(8);
  w.word(12);
  w.word(14);
  w.word(16);
  w.longWord(18);
}

// Cursor records keep their images as bytes; only the hot spot is a pair of
// 16-bit values: at 64 in 'CURS', at 84 in 'crsr'.
// The platform cursor is made from the record when it is first installed.
void layoutCursor(Walker& w, bool colour) {
  uint64_t hotSpot = colour ? 84 : 64;
  // Converts only the two hot-spot words. The image bytes before them stay as they are.
  w.word(hotSpot);
  w.word(hotSpot + 2);
}

void layoutCicn(Walker& w) {
  // The bounds rectangle's top is at 6 and its bottom at 10. Both are read in host order before
  // the pixel map is converted.
  int32_t height = static_cast<int32_t>(w.hostWord(10)) - w.hostWord(6);
  // Keeps only the low 12 bits of each row-bytes word.
  int32_t maskRowBytes = w.hostWord(54) & 0xFFF;
  int32_t iconRowBytes = w.hostWord(68) & 0xFFF;
  if (height < 0) {
    // Checking one byte at the end always fails, so the resource is reported too short and left as
    // read.
    w.has(w.size(), 1);  // an upside-down bounds rectangle locates nothing
    return;
  }
  // The pixel map takes 50 bytes, and the two bitmap headers at 50 and 64 end at 78. The colour
  // table follows the images at 82 plus height times the sum of both row sizes. For example,
  // height 32 with row bytes 4 and 64 places the table at 82 + 32 × 68 = 2258.
  uint64_t table = 82 + static_cast<uint64_t>(height) * static_cast<uint64_t>(maskRowBytes + iconRowBytes);
  pixelMap(w, 0);
  bitMap(w, 50);
  bitMap(w, 64);
  colorTable(w, table);
}

void layoutDitl(Walker& w) {
  int16_t last = w.hostWord(0);
  w.word(0);
  uint64_t item = 2;
  // The count word holds items minus one, so last = 0 walks one item and last = -1 walks none.
  for (int i = 0; i <= last && w.fits(); ++i) {
    // Stops at a truncated 14-byte item header. has() has already marked the walk as not fitting.
    if (!w.has(item, 14)) break;
    uint8_t kind = w.byte(item + 12);
    uint8_t length = w.byte(item + 13);
    w.rect(item + 4);
    w.longWord(item);
    // The extra word at item+14 is converted only when the low three kind bits are all set or
    // either of bits 5 and 6 is set.
    if ((kind & 7) == 7 || (kind & 0x60) != 0) w.word(item + 14);
    // The data length is rounded up to even. For example, length 5 advances item by 14 + 6 = 20.
    item += 14 + ((length + 1u) & ~1u);
  }
}

void layoutDlog(Walker& w) {
  w.rect(0);
  w.word(8);
  w.longWord(14);
  w.word(18);
}

void layoutIntl(Walker& w) {
  // The record size picks the layout: a 32-byte record has one word at 30, and any other size has
  // words at 328 and 330.
  if (w.size() == 32) {
    w.word(30);
  } else {
    w.word(328);
    w.word(330);
  }
}

void layoutMbar(Walker& w) {
  int16_t menus = w.hostWord(0);
  w.word(0);
  // The count word gives how many words follow it. A zero or negative count converts only the
  // count.
  if (menus > 0) w.words(2, static_cast<uint64_t>(menus));
}

void layoutMenu(Walker& w) {
  w.word(0);
  w.word(2);
  w.word(4);
  w.longWord(6);
  w.longWord(10);
}

// Font record: 13 words, the bit image (rowWords x fRectHeight words, bytes
// as they are), then the location and offset/width tables.
void layoutNfnt(Walker& w) {
  int32_t firstChar = w.hostWord(2);
  int32_t lastChar = w.hostWord(4);
  int32_t rectHeight = w.hostWord(14);
  int32_t rowWords = w.hostWord(24);
  // The tables hold two words per character from firstChar to lastChar plus three more. For
  // example, firstChar 32 and lastChar 126 give 2 × 97 = 194 words.
  int32_t tableWords = 2 * (lastChar - firstChar + 3);
  if (rectHeight < 0 || rowWords < 0 || tableWords < 0) {
    w.has(w.size(), 1);
    return;
  }
  w.words(0, 13);
  // The tables start after the 13-word header (26 bytes) and the bit image of rowWords ×
  // rectHeight words.
  uint64_t tables = 26 + 2 * static_cast<uint64_t>(rowWords) * static_cast<uint64_t>(rectHeight);
  w.words(tables, static_cast<uint64_t>(tableWords));
}

void layoutPict(Walker& w) {
  w.word(0);
  w.rect(2);
}

void layoutPltt(Walker& w) {
  int16_t entries = w.hostWord(0);
  w.word(0);
  w.longWord(2);
  w.word(6);
  w.longWord(8);
  w.longWord(12);
  // Each 16-byte entry is six words followed by one long word.
  for (int i = 0; i < entries && w.fits(); ++i) {
    uint64_t entry = 16 + 16 * static_cast<uint64_t>(i);
    w.words(entry, 6);
    w.longWord(entry + 12);
  }
}

void layoutPpat(Walker& w) {
  // This is the colour table's offset, taken as a signed host-order long before the field at 70 is
  // converted by pixelMap(w, 28).
  int32_t table = w.hostLong(70);
  if (table < 78) {  // the table follows the pattern record and its pixel map
    w.has(w.size(), 1);
    return;
  }
  w.word(0);
  w.longWord(2);
  w.longWord(6);
  w.longWord(10);
  w.word(14);
  w.longWord(16);
  pixelMap(w, 28);
  colorTable(w, static_cast<uint64_t>(table));
}

void layoutWind(Walker& w) {
  w.rect(0);
  w.word(8);
  w.longWord(14);
}

enum class Layout {
  kNone,
  kAcur,
  kAlrt,
  kTbxd,
  kCfit,
  kCmap,
  kCntl,
  kCurs,
  kCrsr,
  kCicn,
  kClut,
  kDitl,
  kDlog,
  kIntl,
  kMbar,
  kMenu,
  kNfnt,
  kCountWord,
  kPict,
  kPltt,
  kPpat,
  kStyl,
  kVers,
  kWind,
};

struct TypeLayout {
  ResType type;
  Layout layout;
};

// Searched linearly by findLayout. kNone types are accepted and left unchanged. Types missing from
// the table go to the application's swap procedures.
constexpr TypeLayout kTypeLayouts[] = {
    {fourCC("ACp1"), Layout::kNone},      {fourCC("BNDL"), Layout::kNone},
    {fourCC("Bndl"), Layout::kNone},      {fourCC("CDEF"), Layout::kNone},
    {fourCC("FONT"), Layout::kNone},      {fourCC("FREF"), Layout::kNone},
    {fourCC("Fref"), Layout::kNone},      {fourCC("ICON"), Layout::kNone},
    {fourCC("ICN#"), Layout::kNone},      {fourCC("icl4"), Layout::kNone},
    {fourCC("icl8"), Layout::kNone},      {fourCC("ics#"), Layout::kNone},
    {fourCC("ics4"), Layout::kNone},      {fourCC("ics8"), Layout::kNone},
    {fourCC("INIT"), Layout::kNone},      {fourCC("LDEF"), Layout::kNone},
    {fourCC("MDEF"), Layout::kNone},      {fourCC("PAT "), Layout::kNone},
    {fourCC("POST"), Layout::kNone},      {fourCC("SICN"), Layout::kNone},
    {fourCC("STR "), Layout::kNone},      {fourCC("StrN"), Layout::kNone},
    {fourCC("TEXT"), Layout::kNone},      {fourCC("WDEF"), Layout::kNone},
    {fourCC("dctb"), Layout::kNone},      {fourCC("sfnt"), Layout::kNone},
    {fourCC("wctb"), Layout::kNone},      {fourCC("acur"), Layout::kAcur},
    {fourCC("ALRT"), Layout::kAlrt},      {fourCC("TBXD"), Layout::kTbxd},
    {fourCC("CFit"), Layout::kCfit},      {fourCC("CMAP"), Layout::kCmap},
    {fourCC("CNTL"), Layout::kCntl},      {fourCC("CURS"), Layout::kCurs},
    {fourCC("crsr"), Layout::kCrsr},      {fourCC("cicn"), Layout::kCicn},
    {fourCC("clut"), Layout::kClut},      {fourCC("DITL"), Layout::kDitl},
    {fourCC("DLOG"), Layout::kDlog},      {fourCC("INTL"), Layout::kIntl},
    {fourCC("MBAR"), Layout::kMbar},      {fourCC("MENU"), Layout::kMenu},
    {fourCC("NFNT"), Layout::kNfnt},      {fourCC("PAT#"), Layout::kCountWord},
    {fourCC("STR#"), Layout::kCountWord}, {fourCC("PICT"), Layout::kPict},
    {fourCC("pltt"), Layout::kPltt},      {fourCC("ppat"), Layout::kPpat},
    {fourCC("Styl"), Layout::kStyl},      {fourCC("vers"), Layout::kVers},
    {fourCC("WIND"), Layout::kWind},
};

const TypeLayout* findLayout(ResType type) {
  for (const TypeLayout& entry : kTypeLayouts)
    if (entry.type == type) return &entry;
  return nullptr;
}

// Called twice with the same layout: first with a checking Walker, then with a converting one. The
// layout functions read counts before converting them, so both calls visit the same ranges.
void walk(Layout layout, Walker& w, bool apply) {
  switch (layout) {
    case Layout::kNone: return;
    case Layout::kAcur: return layoutAcur(w);
    case Layout::kAlrt: return layoutAlrt(w, apply);
    case Layout::kTbxd: return w.word(2);
    case Layout::kCfit: return w.words(0, 13);
    case Layout::kCmap: return w.longWords(0, 256);
    case Layout::kCntl: return layoutCntl(w);
    case Layout::kCurs: return layoutCursor(w, false);
    case Layout::kCrsr: return layoutCursor(w, true);
    case Layout::kCicn: return layoutCicn(w);
    case Layout::kClut: return colorTable(w, 0);
    case Layout::kDitl: return layoutDitl(w);
    case Layout::kDlog: return layoutDlog(w);
    case Layout::kIntl: return layoutIntl(w);
    case Layout::kMbar: return layoutMbar(w);
    case Layout::kMenu: return layoutMenu(w);
    case Layout::kNfnt: return layoutNfnt(w);
    case Layout::kCountWord: return w.word(0);
    case Layout::kPict: return layoutPict(w);
    case Layout::kPltt: return layoutPltt(w);
    case Layout::kPpat: return layoutPpat(w);
    // Converts size / 4 words, which is the first half of the bytes. For example, 20 bytes give 5
    // words, or 10 bytes converted.
    case Layout::kStyl: return w.words(0, w.size() / 4);
    case Layout::kVers: return w.word(4);
    case Layout::kWind: return layoutWind(w);
  }
}

void typeText(ResType type, char out[5]) {
  // Writes the type's high byte first, so out reads in the same character order as the fourCC
  // literals.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(type >> (24 - 8 * i));
  out[4] = 0;
}

// Returns true once a procedure has been called. The session procedure is tried first and gets the
// type's index in the session's zero-terminated type list. fileProc instead gets the type itself.
bool callApplicationProc(SwapDirection direction, ResType type, int16_t id, uint32_t size,
                         unsigned char* data, void* fileProc) {
  SInt32 toHost = direction == SwapDirection::kToHost ? 1 : 0;
  bool withId = sessionFlag(kSessionSwapProcWithID);
  const TBX_SessionBlock& block = sessionBlock();
  void* sessionProc = swapResourceProcedure();  // as made callable at start-up
  if (sessionProc != nullptr && block.swapResourceTypes != nullptr) {
    // Only the first matching list entry is used.
    for (SInt32 index = 0; block.swapResourceTypes[index] != 0; ++index) {
      if (block.swapResourceTypes[index] != type) continue;
      if (withId) {
        reinterpret_cast<TBX_SwapProcWithID>(sessionProc)(toHost, index, id, static_cast<SInt32>(size), data);
      } else {
        reinterpret_cast<TBX_SwapProc>(sessionProc)(toHost, index, static_cast<SInt32>(size), data);
      }
      return true;
    }
  }
  if (fileProc == nullptr) return false;
  auto typeArgument = static_cast<SInt32>(type);
  if (withId) {
    reinterpret_cast<TBX_SwapProcWithID>(fileProc)(toHost, typeArgument, id, static_cast<SInt32>(size), data);
  } else {
    reinterpret_cast<TBX_SwapProc>(fileProc)(toHost, typeArgument, static_cast<SInt32>(size), data);
  }
  return true;
}

}  // namespace

bool isBuiltInSwapType(ResType type) { return findLayout(type) != nullptr; }

SwapOutcome swapResourceData(SwapDirection direction, ResType type, int16_t id, uint32_t size,
                             unsigned char* data, void* fileProc) {
  // The two-pass walk applies only to built-in types. Application types get the buffer unchecked.
  if (const TypeLayout* entry = findLayout(type)) {
    if (entry->layout == Layout::kNone) return SwapOutcome::kConverted;
    // This pass changes no bytes. It only settles whether the whole layout fits in size.
    Walker check(direction, data, size, false);
    walk(entry->layout, check, false);
    if (!check.fits()) {
      char name[5];
      typeText(type, name);
      char message[96];
      std::snprintf(message, sizeof message, "%s %d: data too short for its type, left unconverted", name, id);
      debugMessage(message);
      return SwapOutcome::kTooShort;
    }
    // A fresh Walker, so the converting pass starts with fits_ true and applies every field the
    // check pass accepted.
    Walker apply(direction, data, size, true);
    walk(entry->layout, apply, true);
    return SwapOutcome::kConverted;
  }
  if (callApplicationProc(direction, type, id, size, data, fileProc)) return SwapOutcome::kApplication;
  char name[5];
  typeText(type, name);
  char message[40];
  std::snprintf(message, sizeof message, "%s unknown byteswap type", name);
  debugMessage(message);
  return SwapOutcome::kUnknownType;
}

}  // namespace tbx

TBX_EXTERN_C_BEGIN

SInt32 TBX_ByteSwap_Code(SInt16 toHost, ResType type, SInt16 id, SInt32 size, void* data, void* fallbackProc) {
  // A null buffer is treated as empty. Any built-in layout with fields then fails its check and
  // leaves nothing touched. kNone types still count as converted.
  if (data == nullptr) size = 0;
  // A negative size is passed as 0. The outcome is dropped, and callers always get 0.
  tbx::swapResourceData(toHost ? tbx::SwapDirection::kToHost : tbx::SwapDirection::kToFile, type, id,
                        size < 0 ? 0u : static_cast<uint32_t>(size), static_cast<unsigned char*>(data),
                        fallbackProc);
  return 0;
}

SInt32 TBX_ByteSwap(SInt16 toHost, ResType type, SInt16 id, SInt32 size, void* data) {
  // The same as TBX_ByteSwap_Code with no file procedure, so an unknown type falls back only to
  // the session's procedure.
  return TBX_ByteSwap_Code(toHost, type, id, size, data, nullptr);
}

TBX_EXTERN_C_END
