/*
 * Colour tables and the Color Manager: the built-in tables, GetCTable,
 * inverse tables (seeded box growing over the 32 x 32 x 32 cell cube),
 * Color2Index and Index2Color, entry reservation and SetEntries on the
 * current device's table, fore/back colour saving, GetColor and the HSV
 * conversions. Every count read from a table handle is bounded by the
 * handle's size and by 256 entries.
 */
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "MacErrors.h"
#include "Resources.h"
#include "color/colour_state.h"
#include "quickdraw/memory_glue.h"
#include "quickdraw/port_extension.h"
#include "session/session.h"

namespace tbx {
namespace {

// Inverse tables are stored at resolution 5 whatever the caller asks.
constexpr short kInverseResolution = 5;
// TBX_SystemValue selector that turns inverse-table lookups off.

constexpr uint32_t kStandard16[16] = {
    0xFFFFFF, 0xFCF305, 0xFF6402, 0xDD0806, 0xF20884, 0x4600A5, 0x0000D4, 0x02ABEA,
    0x1FB714, 0x006411, 0x562C05, 0x90713A, 0xC0C0C0, 0x808080, 0x404040, 0x000000,
};

// Allocates a table of `entries` colours (8-byte header plus 8 bytes each), sets ctSize to entries
// - 1 and each value to its own index; the RGB fields are left for the caller to fill, so every
// builtInTable case sets all of them.
CTabHandle newTable(int entries, SInt32 seed) {
  auto table = reinterpret_cast<CTabHandle>(qdNewHandle(8 + 8 * entries));
  if (table == nullptr) return nullptr;
  (**table).ctSeed = seed;
  (**table).ctFlags = 0;
  (**table).ctSize = static_cast<short>(entries - 1);
  for (int i = 0; i < entries; ++i) (**table).ctTable[i].value = static_cast<short>(i);
  return table;
}

void setEntry(CTabHandle table, int i, uint16_t r, uint16_t g, uint16_t b) {
  (**table).ctTable[i].rgb = RGBColor{r, g, b};
}

// Entries 0-214 come from a 6 x 6 x 6 cube stepping each channel down by 0x3333 from 0xFFFF. The i
// == 215 test skips the cube's last corner (all channels zero), which entry 255 holds instead. The
// four ramps add 10 levels each, 40 in all, filling 215-254.
void fillEightBit(CTabHandle table) {
  int i = 0;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) {
        if (i == 215) break;
        setEntry(table, i++, static_cast<uint16_t>(0xFFFF - r * 0x3333),
                 static_cast<uint16_t>(0xFFFF - g * 0x3333), static_cast<uint16_t>(0xFFFF - b * 0x3333));
      }
  // Ramps of red, green, blue and grey: the levels the cube does not have.
  for (int ramp = 0; ramp < 4; ++ramp) {
    for (int k = 0; k < 16; ++k) {
      // Skipping k = 0, 3, 6, 9, 12, 15 leaves the levels that are not multiples of 0x3333; for
      // example k = 1 gives 0xEEEE and k = 2 gives 0xDDDD.
      if (k % 3 == 0) continue;
      uint16_t level = static_cast<uint16_t>(0xFFFF - k * 0x1111);
      uint16_t r = (ramp == 0 || ramp == 3) ? level : 0;
      uint16_t g = (ramp == 1 || ramp == 3) ? level : 0;
      uint16_t b = (ramp == 2 || ramp == 3) ? level : 0;
      setEntry(table, i++, r, g, b);
    }
  }
  setEntry(table, 255, 0, 0, 0);
}

// An entry counts as reserved when bit 0x4000 is set and its low byte equals the device's gdID. A
// deviceId of -1 (no current device) matches nothing, so every entry is usable.
bool isReservedBy(const ColorSpec& entry, int deviceId) {
  return deviceId >= 0 && (entry.value & 0x4000) != 0 && (entry.value & 0xFF) == deviceId;
}

int currentDeviceId() {
  GDHandle device = currentDevice();
  return device != nullptr ? (**device).gdID : -1;
}

// ---- Seeded box growing ------------------------------------------------------

struct Box {
  int lo[3], hi[3];
  bool faceActive[6];
  bool active;
  int index;
};

// Packs three 5-bit cell coordinates into one 15-bit index (red highest), 0..32767, the layout of
// the inverse table's cells.
inline int cellOf(int r, int g, int b) { return (r << 10) | (g << 5) | b; }

// Pushes face `face` (axis = face / 2, low side when even) one cell outward and
// claims the free cells of the new slab. False when nothing was claimed.
bool growFace(Box& box, int face, uint8_t* cells, bool* taken) {
  int axis = face / 2;
  bool low = face % 2 == 0;
  // The slab lies one cell beyond the face and spans the box's full extent on the other two axes.
  // A face already at the cube's edge (0 or 31) cannot grow.
  int at = low ? box.lo[axis] - 1 : box.hi[axis] + 1;
  if (at < 0 || at > 31) return false;
  int lo[3] = {box.lo[0], box.lo[1], box.lo[2]};
  int hi[3] = {box.hi[0], box.hi[1], box.hi[2]};
  lo[axis] = hi[axis] = at;
  bool claimed = false;
  for (int r = lo[0]; r <= hi[0]; ++r)
    for (int g = lo[1]; g <= hi[1]; ++g)
      for (int b = lo[2]; b <= hi[2]; ++b) {
        int cell = cellOf(r, g, b);
        if (taken[cell]) continue;
        taken[cell] = true;
        cells[cell] = static_cast<uint8_t>(box.index);
        claimed = true;
      }
  // The bound moves only when at least one cell was claimed. A false return shuts the face for
  // good in growBoxes, even if the box later widens on other axes.
  if (claimed) (low ? box.lo[axis] : box.hi[axis]) = at;
  return claimed;
}

void growBoxes(CTabHandle table, int count, int deviceId, uint8_t* cells) {
  static_assert(kMaxTableEntries == 256);
  // On allocation failure every cell names entry 0, so the inverse table still passes the
  // index-range part of the self-check.
  auto* taken = static_cast<bool*>(std::calloc(32768, sizeof(bool)));
  auto* boxes = static_cast<Box*>(std::calloc(kMaxTableEntries, sizeof(Box)));
  if (taken == nullptr || boxes == nullptr) {
    std::free(taken);
    std::free(boxes);
    std::memset(cells, 0, 32768);
    return;
  }
  int order[kMaxTableEntries];
  int seeds = 0;
  // Seeding order: the last entry first, then entry 0, then the rest in index order. Where two
  // entries fall in the same cell, the earlier seed keeps it.
  order[seeds++] = count - 1;
  if (count > 1) order[seeds++] = 0;
  for (int i = 1; i < count - 1; ++i) order[seeds++] = i;
  int boxCount = 0;
  for (int s = 0; s < seeds; ++s) {
    const ColorSpec& entry = (**table).ctTable[order[s]];
    // Reserved entries get no box and so own no cells; nearestIndex skips them too for the
    // leftover cells.
    if (isReservedBy(entry, deviceId)) continue;
    int rgb[3] = {channelCell(entry.rgb.red), channelCell(entry.rgb.green), channelCell(entry.rgb.blue)};
    int cell = cellOf(rgb[0], rgb[1], rgb[2]);
    if (taken[cell]) continue;  // a duplicate colour: the earlier seed owns it
    taken[cell] = true;
    cells[cell] = static_cast<uint8_t>(order[s]);
    Box& box = boxes[boxCount++];
    for (int a = 0; a < 3; ++a) box.lo[a] = box.hi[a] = rgb[a];
    for (bool& f : box.faceActive) f = true;
    box.active = true;
    box.index = order[s];
  }
  // Each pass moves every live face of every box out by one slab in turn, so boxes grow at roughly
  // equal speed. The loop ends on the first pass in which no box claims any cell.
  for (bool any = boxCount > 0; any;) {
    any = false;
    for (int b = 0; b < boxCount; ++b) {
      Box& box = boxes[b];
      if (!box.active) continue;
      bool stillActive = false;
      for (int face = 0; face < 6; ++face) {
        if (!box.faceActive[face]) continue;
        box.faceActive[face] = growFace(box, face, cells, taken);
        stillActive |= box.faceActive[face];
      }
      box.active = stillActive;
      any |= stillActive;
    }
  }
  // Cells shut in behind other boxes take the nearest entry.
  for (int cell = 0; cell < 32768; ++cell) {
    if (taken[cell]) continue;
    // Widens a 5-bit cell coordinate to 16 bits by repeating its bits: 31 gives 0xFFFF, 16 gives
    // 0x8421, 0 gives 0.
    auto expand = [](int v) { return static_cast<uint16_t>((v << 11) | (v << 6) | (v << 1) | (v >> 4)); };
    RGBColor rgb{expand(cell >> 10), expand((cell >> 5) & 31), expand(cell & 31)};
    cells[cell] = static_cast<uint8_t>(nearestIndex(table, rgb, deviceId));
  }
  std::free(taken);
  std::free(boxes);
}

// Two-entry tables skip the box growth. Each cell is split by weighted brightness 30r + 59g + 11b,
// whose maximum is 3100: below 1550 gives index 1, otherwise index 0. The table's own colours are
// not read.
void fillTwoEntry(uint8_t* cells) {
  ColourState& cs = colourState();
  // The cached copy is used only when it has exactly 32768 bytes. If the cache allocation fails,
  // the cells are simply recomputed on the next call.
  if (cs.twoEntryInverse != nullptr && qdHandleSize(cs.twoEntryInverse) == 32768) {
    std::memcpy(cells, *cs.twoEntryInverse, 32768);
    return;
  }
  for (int r = 0; r < 32; ++r)
    for (int g = 0; g < 32; ++g)
      for (int b = 0; b < 32; ++b) cells[cellOf(r, g, b)] = 30 * r + 59 * g + 11 * b < 1550 ? 1 : 0;
  // Kept for later two-entry tables.
  cs.twoEntryInverse = qdNewHandle(32768);
  if (cs.twoEntryInverse != nullptr) std::memcpy(*cs.twoEntryInverse, cells, 32768);
}

void setQDError(short err) { qdState().qdError = err; }

// Caps 16.16 fractions that reach 65536, such as the saturation of a colour with a zero channel,
// at 65535.
uint16_t clampFraction(int64_t value) { return static_cast<uint16_t>(value >= 65536 ? 65535 : value); }

}  // namespace

// Example: a 40-byte handle holds 4 entries, so with ctSize 15 the count is 4. A negative ctSize
// such as -1 yields 0, and handles under 8 bytes yield 0.
int tableEntryCount(CTabHandle table) {
  if (table == nullptr || *table == nullptr) return 0;
  Size bytes = qdHandleSize(reinterpret_cast<Handle>(table));
  if (bytes < 8) return 0;
  int declared = (**table).ctSize + 1;
  int present = static_cast<int>((bytes - 8) / 8);
  int count = declared < present ? declared : present;
  if (count > kMaxTableEntries) count = kMaxTableEntries;
  return count < 0 ? 0 : count;
}

// Each built-in table's seed is its id, so an inverse table built from one stays valid while the
// table is unchanged.
CTabHandle builtInTable(short id) {
  switch (id) {
    case 1: {
      CTabHandle t = newTable(2, id);
      if (t == nullptr) return nullptr;
      setEntry(t, 0, 0xFFFF, 0xFFFF, 0xFFFF);
      setEntry(t, 1, 0, 0, 0);
      return t;
    }
    case 2: {
      CTabHandle t = newTable(4, id);
      if (t == nullptr) return nullptr;
      for (int i = 0; i < 4; ++i) {
        // Four greys: 0xFFFF, 0xAAAA, 0x5555, 0.
        uint16_t level = static_cast<uint16_t>(0xFFFF - i * 0x5555);
        setEntry(t, i, level, level, level);
      }
      return t;
    }
    case 4: {
      CTabHandle t = newTable(16, id);
      if (t == nullptr) return nullptr;
      for (int i = 0; i < 16; ++i) {
        uint32_t c = kStandard16[i];
        // Each 8-bit channel is widened by multiplying by 257, so 0xFF becomes 0xFFFF and 0x80
        // becomes 0x8080.
        setEntry(t, i, static_cast<uint16_t>(((c >> 16) & 0xFF) * 257),
                 static_cast<uint16_t>(((c >> 8) & 0xFF) * 257), static_cast<uint16_t>((c & 0xFF) * 257));
      }
      return t;
    }
    case 8: {
      CTabHandle t = newTable(256, id);
      if (t != nullptr) fillEightBit(t);
      return t;
    }
    case 20:
    case 40: {
      int n = id == 20 ? 16 : 256;
      // Both grey ramps run from 0xFFFF down to exactly 0: 15 x 0x1111 and 255 x 0x0101 each equal
      // 0xFFFF.
      uint16_t step = id == 20 ? 0x1111 : 0x0101;
      CTabHandle t = newTable(n, id);
      if (t == nullptr) return nullptr;
      for (int i = 0; i < n; ++i) {
        uint16_t level = static_cast<uint16_t>(0xFFFF - i * step);
        setEntry(t, i, level, level, level);
      }
      return t;
    }
    default:
      return nullptr;
  }
}

// Copies only the entries tableEntryCount finds and rewrites ctSize to match, so the copy's header
// never claims more entries than it holds. An empty or null table gives nullptr.
CTabHandle copyTable(CTabHandle table) {
  int count = tableEntryCount(table);
  if (count == 0) return nullptr;
  auto copy = reinterpret_cast<CTabHandle>(qdNewHandle(8 + 8 * count));
  if (copy == nullptr) return nullptr;
  std::memcpy(*copy, *table, 8 + 8 * count);
  (**copy).ctSize = static_cast<short>(count - 1);
  return copy;
}

int nearestIndex(CTabHandle table, const RGBColor& rgb, int skipReservedBy) {
  int count = tableEntryCount(table);
  if (count == 0) return 0;
  // Pure black goes straight to the last entry, without the reservation test or a distance search.
  if (rgb.red == 0 && rgb.green == 0 && rgb.blue == 0) return count - 1;
  int best = 0;
  int32_t bestDistance = INT32_MAX;
  for (int i = 0; i < count; ++i) {
    const ColorSpec& entry = (**table).ctTable[i];
    if (isReservedBy(entry, skipReservedBy)) continue;
    // The distance is the sum of absolute channel differences, at most 3 x 65535, which fits in
    // int32. Ties keep the lower index, and an exact match ends the search.
    int32_t d = std::abs(entry.rgb.red - rgb.red) + std::abs(entry.rgb.green - rgb.green) +
                std::abs(entry.rgb.blue - rgb.blue);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

bool buildInverseTable(CTabHandle table, ITabHandle inverse) {
  if (inverse == nullptr || tableEntryCount(table) == 0) return false;
  auto h = reinterpret_cast<Handle>(inverse);
  // The inverse table is 6 header bytes (seed and resolution) followed by 32768 one-byte cells. A
  // handle of any other size is resized first; if that fails, nothing is written.
  if (qdHandleSize(h) != kInverseTableBytes && !qdSetHandleSize(h, kInverseTableBytes)) return false;
  (**inverse).iTabRes = kInverseResolution;
  uint8_t* cells = reinterpret_cast<uint8_t*>(*inverse) + 6;
  int count = tableEntryCount(table);
  if (count == 2)
    fillTwoEntry(cells);
  else
    growBoxes(table, count, currentDeviceId(), cells);
  (**inverse).iTabSeed = (**table).ctSeed;
  assert(inverseTableSelfCheck(table, inverse) && "inverse table out of step with its colour table");
  return true;
}

bool inverseTableSelfCheck(CTabHandle table, ITabHandle inverse) {
  int count = tableEntryCount(table);
  if (count == 0 || inverse == nullptr || qdHandleSize(reinterpret_cast<Handle>(inverse)) < kInverseTableBytes)
    return false;
  if ((**inverse).iTabSeed != (**table).ctSeed || (**inverse).iTabRes != kInverseResolution) return false;
  const uint8_t* cells = reinterpret_cast<const uint8_t*>(*inverse) + 6;
  for (int cell = 0; cell < 32768; ++cell)
    if (cells[cell] >= count) return false;
  if (count == 2) return true;
  auto cellOfColour = [](const RGBColor& c) {
    return cellOf(channelCell(c.red), channelCell(c.green), channelCell(c.blue));
  };
  int deviceId = currentDeviceId();
  for (int i = 0; i < count; ++i) {
    const ColorSpec& entry = (**table).ctTable[i];
    if (isReservedBy(entry, deviceId)) continue;
    int cell = cellOfColour(entry.rgb);
    // Looks up the cell of each unreserved entry's colour. The entry it names may differ, since
    // duplicates share a cell, but its colour must fall in that same cell.
    if (cellOfColour((**table).ctTable[cells[cell]].rgb) != cell) return false;
  }
  return true;
}

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI CTabHandle GetCTable(short ctID) {
  if (ctID == -8) {
    ColourState& cs = colourState();
    // Colour table -8 is answered from the stored system table when one exists, always as a fresh
    // copy the caller owns.
    if (cs.systemTable != nullptr) return copyTable(cs.systemTable);
  }
  if (Handle res = GetResource('clut', ctID)) {
    // The resource's counts are checked against its size before the copy.
    auto resTable = reinterpret_cast<CTabHandle>(res);
    int count = tableEntryCount(resTable);
    CTabHandle copy = count > 0 ? copyTable(resTable) : nullptr;
    ReleaseResource(res);
    if (copy != nullptr) {
      (**copy).ctSeed = ctID;
      return copy;
    }
  }
  if (ctID == 2) return nullptr;  // the 2-bit greys serve pixel maps only
  // When no resource supplies the table, ids other than 1, 4, 8, 20 and 40 come back nullptr.
  return builtInTable(ctID);
}

TBXAPI void DisposeCTable(CTabHandle cTable) {
  if (cTable != nullptr) qdDisposeHandle(reinterpret_cast<Handle>(cTable));
}

TBXAPI void MakeITable(CTabHandle cTabH, ITabHandle iTabH, short res) {
  (void)res;  // always resolution 5
  GDHandle device = currentDevice();
  // A null argument stands for the current device's colour table or inverse table.
  if (cTabH == nullptr && device != nullptr && (**device).gdPMap != nullptr) cTabH = (**(**device).gdPMap).pmTable;
  if (iTabH == nullptr && device != nullptr) iTabH = (**device).gdITable;
  if (cTabH == nullptr || iTabH == nullptr || *iTabH == nullptr) {
    setQDError(paramErr);
    return;
  }
  // A rebuild is skipped when the inverse already has the full size, the table's seed and
  // resolution 5. Bumping a table's seed, as ReserveEntry and SetEntries do, forces the next call
  // to rebuild.
  if (qdHandleSize(reinterpret_cast<Handle>(iTabH)) == kInverseTableBytes &&
      (**iTabH).iTabSeed == (**cTabH).ctSeed && (**iTabH).iTabRes == kInverseResolution)
    return;
  setQDError(buildInverseTable(cTabH, iTabH) ? static_cast<short>(noErr) : static_cast<short>(cTempMemErr));
}

TBXAPI SInt32 Color2Index(const RGBColor* myColor) {
  if (myColor == nullptr) return 0;
  GDHandle device = currentDevice();
  CTabHandle table = deviceTable();
  if (table == nullptr) return 0;
  ITabHandle inverse = device != nullptr ? (**device).gdITable : nullptr;
  // The inverse table is used only when the table-search selector is 0, the handle is large enough
  // and its seed matches the table. Otherwise the full nearestIndex search runs.
  if (systemValue(kSelectorColourTableSearch) == 0 && inverse != nullptr && *inverse != nullptr &&
      qdHandleSize(reinterpret_cast<Handle>(inverse)) >= kInverseTableBytes &&
      (**inverse).iTabSeed == (**table).ctSeed) {
    int res = (**inverse).iTabRes;
    // A resolution outside 3-5 is treated as 5. At resolution 5 the shifts are zero: red 0x8000
    // gives cell 16, because (128 + 4) >> 3 = 16.
    if (res < 3 || res > 5) res = 5;
    int r = channelCell(myColor->red) >> (5 - res), g = channelCell(myColor->green) >> (5 - res),
        b = channelCell(myColor->blue) >> (5 - res);
    const uint8_t* cells = reinterpret_cast<const uint8_t*>(*inverse) + 6;
    int index = cells[(r << (2 * res)) | (g << res) | b];
    // A cell naming an entry beyond the table's current count falls through to the linear search.
    if (index < tableEntryCount(table)) return index;
  }
  return nearestIndex(table, *myColor, currentDeviceId());
}

TBXAPI void Index2Color(SInt32 index, RGBColor* aColor) {
  if (aColor == nullptr) return;
  CTabHandle table = deviceTable();
  // An index outside the device table, or a missing table, yields black.
  if (table == nullptr || index < 0 || index >= tableEntryCount(table)) {
    *aColor = RGBColor{0, 0, 0};
    return;
  }
  *aColor = (**table).ctTable[index].rgb;
}

// Whatever the device and colours, this answers mid grey 0x7777 and reports success.
TBXAPI Boolean GetGray(GDHandle, const RGBColor*, RGBColor* foreGround) {
  if (foreGround != nullptr) *foreGround = RGBColor{0x7777, 0x7777, 0x7777};
  return true;
}

TBXAPI void ProtectEntry(short, Boolean) {}

TBXAPI void ReserveEntry(short index, Boolean reserve) {
  GDHandle device = currentDevice();
  CTabHandle table = deviceTable();
  if (device == nullptr || table == nullptr || index < 0 || index >= tableEntryCount(table)) {
    setQDError(cRangeErr);
    return;
  }
  ITabHandle inverse = (**device).gdITable;
  // If the device's inverse table matches the table's seed, the seed is replaced, so the next
  // MakeITable rebuilds and the reserved entry stops owning cells.
  if (inverse != nullptr && *inverse != nullptr && (**inverse).iTabSeed == (**table).ctSeed)
    (**table).ctSeed = GetCTSeed();
  ColorSpec& entry = (**table).ctTable[index];
  if (reserve)
    entry.value = static_cast<short>(0x4000 | (entry.value & 0xFF00 & ~0x4000) | ((**device).gdID & 0xFF));
  else
    entry.value = index;
  setQDError(noErr);
}

TBXAPI void SetEntries(short start, short count, CSpecArray aTable) {
  GDHandle device = currentDevice();
  CTabHandle table = deviceTable();
  if (device == nullptr || table == nullptr || aTable == nullptr || count < 0) {
    setQDError(cRangeErr);
    return;
  }
  // `count` is one less than the number of specs, so count 0 writes one entry.
  int entries = count + 1;
  // Entries whose index would fall outside a 256-entry table are refused as a
  // whole, before anything is written.
  int highest = -1;
  for (int i = 0; i < entries; ++i) {
    // A start of -1 takes each spec's own value as its target index; otherwise specs go to start,
    // start + 1, and so on.
    int index = start == -1 ? aTable[i].value : start + i;
    if (index < 0 || index >= kMaxTableEntries) {
      setQDError(cRangeErr);
      return;
    }
    if (index > highest) highest = index;
  }
  // The table grows to reach the highest target index. New entries are black with value equal to
  // their index, and ctSize is set to the new highest index.
  if (highest >= tableEntryCount(table)) {
    Size needed = 8 + 8 * (highest + 1);
    int old = tableEntryCount(table);
    if (!qdSetHandleSize(reinterpret_cast<Handle>(table), needed)) {
      setQDError(cNoMemErr);
      return;
    }
    for (int i = old; i <= highest; ++i) (**table).ctTable[i] = ColorSpec{static_cast<short>(i), {0, 0, 0}};
    (**table).ctSize = static_cast<short>(highest);
  }
  for (int i = 0; i < entries; ++i) {
    int index = start == -1 ? aTable[i].value : start + i;
    (**table).ctTable[index].rgb = aTable[i].rgb;
    (**table).ctTable[index].value = static_cast<short>(index);
    storeLogicalEntry(index, aTable[i].rgb);
  }
  (**table).ctSeed = GetCTSeed();
  pushLogicalPalette();
  setQDError(noErr);
}

TBXAPI void SaveEntries(CTabHandle, CTabHandle, void*) { reportUnsupported("SaveEntries"); }
TBXAPI void RestoreEntries(CTabHandle, CTabHandle, void*) { reportUnsupported("RestoreEntries"); }

TBXAPI void SaveFore(ColorSpec* c) {
  if (c == nullptr) return;
  // The saved value is always 0; RestoreFore and RestoreBack read only the RGB part.
  c->value = 0;
  GetForeColor(&c->rgb);
}

TBXAPI void SaveBack(ColorSpec* c) {
  if (c == nullptr) return;
  c->value = 0;
  GetBackColor(&c->rgb);
}

TBXAPI void RestoreFore(const ColorSpec* c) {
  if (c != nullptr) RGBForeColor(&c->rgb);
}

TBXAPI void RestoreBack(const ColorSpec* c) {
  if (c != nullptr) RGBBackColor(&c->rgb);
}

TBXAPI void TBX_SetColorPickerAnswer(Boolean set, const RGBColor* answer, Boolean accept) {
  ColourState& cs = colourState();
  cs.pickerScripted = set;
  cs.pickerAccepts = accept;
  // With a null answer the scripted colour is black. GetColor reads these fields.
  cs.pickerAnswer = answer != nullptr ? *answer : RGBColor{0, 0, 0};
}

TBXAPI Boolean GetColor(Point, ConstStr255Param, const RGBColor* inColor, RGBColor* outColor) {
  ColourState& cs = colourState();
  // NOT YET: the platform's colour dialog; without one the scripted answer
  // stands in, and with none set the dialog counts as cancelled.
  if (!cs.pickerScripted || !cs.pickerAccepts) return false;
  if (outColor != nullptr) {
    // The dialog works in 8-bit channels: the answer comes back widened.
    outColor->red = static_cast<UInt16>((cs.pickerAnswer.red >> 8) * 257);
    outColor->green = static_cast<UInt16>((cs.pickerAnswer.green >> 8) * 257);
    outColor->blue = static_cast<UInt16>((cs.pickerAnswer.blue >> 8) * 257);
  }
  (void)inColor;
  return true;
}

TBXAPI void RGB2HSV(const RGBColor* rColor, HSVColor* hColor) {
  if (rColor == nullptr || hColor == nullptr) return;
  int r = rColor->red, g = rColor->green, b = rColor->blue;
  int max = r > g ? (r > b ? r : b) : (g > b ? g : b);
  int min = r < g ? (r < b ? r : b) : (g < b ? g : b);
  // Greys, where all channels are equal, get hue and saturation 0 and value equal to the channel.
  if (max == min) {
    *hColor = HSVColor{0, 0, static_cast<UInt16>(max)};
    return;
  }
  int64_t delta = max - min;
  hColor->saturation = clampFraction(delta * 65536 / max);
  int64_t base, difference;
  if (r == max) {
    base = 0;
    difference = g - b;
  } else if (g == max) {
    // 21845 and 43690 are one third and two thirds of 65536, the hue where green or blue is the
    // largest channel.
    base = 21845;
    difference = b - r;
  } else {
    base = 43690;
    difference = r - g;
  }
  // Example: magenta (r = b = 65535, g = 0) takes the red branch with difference -65535, so hue =
  // -10922 (division truncates toward zero). Adding 65536 gives 54614.
  int64_t hue = base + difference * 65536 / (delta * 6);
  if (hue < 0) hue += 65536;
  hColor->hue = clampFraction(hue);
  hColor->value = static_cast<UInt16>(max);
}

TBXAPI void HSV2RGB(const HSVColor* hColor, RGBColor* rColor) {
  if (hColor == nullptr || rColor == nullptr) return;
  uint32_t h = hColor->hue, s = hColor->saturation, v = hColor->value;
  if (s == 0) {
    *rColor = RGBColor{static_cast<UInt16>(v), static_cast<UInt16>(v), static_cast<UInt16>(v)};
    return;
  }
  // The splits divide the hue circle into six sectors; hues above 54612 fall to sector 5, which
  // the default case handles.
  static constexpr uint32_t kSplits[5] = {10921, 21844, 32767, 43689, 54612};
  int sector = 0;
  while (sector < 5 && h > kSplits[sector]) ++sector;
  // f is the position within the sector scaled to 0..65535. Example: h = 32767 is in sector 2, and
  // f = 196602 - 131072 = 65530.
  int64_t f = 6 * static_cast<int64_t>(h) - static_cast<int64_t>(sector) * 65536;
  if (f < 0) f = 0;
  if (f > 65535) f = 65535;
  auto channel = [](int64_t x) { return static_cast<UInt16>(x > 65535 ? 65535 : (x < 0 ? 0 : x)); };
  // p, q and t are v scaled by (1 - s), (1 - f s) and (1 - (1 - f) s) in 16.16 fixed point,
  // clamped to 16 bits. The widest product, 65535 x 65535, still fits in uint32.
  UInt16 p = channel(((65535 - s) * v) >> 16);
  UInt16 q = channel(((65536 - ((f * s) >> 16)) * v) >> 16);
  UInt16 t = channel(((65536 - (((65536 - f) * s) >> 16)) * v) >> 16);
  UInt16 vv = static_cast<UInt16>(v);
  switch (sector) {
    case 0: *rColor = RGBColor{vv, t, p}; break;
    case 1: *rColor = RGBColor{q, vv, p}; break;
    case 2: *rColor = RGBColor{p, vv, t}; break;
    case 3: *rColor = RGBColor{p, q, vv}; break;
    case 4: *rColor = RGBColor{t, p, vv}; break;
    default: *rColor = RGBColor{vv, p, q}; break;
  }
}

// Reports the call as unsupported but still returns noErr, so callers see success.
TBXAPI OSErr SetDepth(GDHandle, short, short, short) {
  reportUnsupportedSystem7("SetDepth");
  return noErr;
}

TBXAPI short HasDepth(GDHandle, short, short, short) {
  reportUnsupportedSystem7("HasDepth");
  return 0;
}

TBXAPI Handle GetMCInfo(void) {
  reportUnsupported("GetMCInfo");
  return nullptr;
}

// Answers nullptr without reporting, unlike its neighbours.
TBXAPI void* GetMCEntry(Handle, short, short) { return nullptr; }

}  // extern "C"
