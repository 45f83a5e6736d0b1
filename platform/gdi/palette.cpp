/*
 * The system palette of an 8-bit palette screen: realising logical
 * palettes (exact matches shared, PC_NOCOLLAPSE and PC_RESERVED entries
 * given slots of their own, PC_EXPLICIT entries naming system entries),
 * SetSystemPaletteUse with its two or twenty static colours, and the
 * logical-to-system index mapping that PALETTEINDEX colours draw through.
 */
#include "gdi/palette.h"

#include "gdi/window_dc.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "gdi/screen_damage.h"

namespace win::gdi {
namespace {

// Entries in the system palette, which is the screen surface's colour table.
constexpr int kSystemEntries = 256;

// Maps entry i of one realised logical palette to system entry system[i]. Only the first count
// entries are valid, and count is at most 1024. A null palette marks a free slot.
struct PaletteMapping {
  HPALETTE palette;
  uint8_t system[1024];
  uint16_t count;
};

// Shared by every realisation. use holds only SYSPAL_STATIC or SYSPAL_NOSTATIC, because
// changeSystemPaletteUse folds SYSPAL_NOSTATIC256 into the latter.
struct SystemPaletteState {
  UINT use = SYSPAL_STATIC;
  // Entries given to the palette realised last in the foreground, and to
  // background palettes after it.
  bool taken[kSystemEntries] = {};
  // Up to 64 palettes keep a mapping at once; further realisations take slot 0 (see mappingOf).
  PaletteMapping mappings[64] = {};
};

SystemPaletteListener systemPaletteListener;  // null until the window manager listens

// The state lives on the heap when that allocation succeeds; otherwise the static fallback is
// used, so callers always get a usable reference.
SystemPaletteState& systemState() {
  static SystemPaletteState* state = new (std::nothrow) SystemPaletteState;
  static SystemPaletteState fallback;
  return state != nullptr ? *state : fallback;
}

// Under SYSPAL_STATIC the statics are the ten entries at each end (0-9 and 246-255); otherwise
// they are only 0 and 255.
bool isStatic(int index, UINT use) {
  int statics = use == SYSPAL_STATIC ? 10 : 1;
  return index < statics || index >= kSystemEntries - statics;
}

RGBQUAD quadOf(const PALETTEENTRY& e) { return RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0}; }

bool sameColour(const RGBQUAD& q, const PALETTEENTRY& e) {
  return q.rgbRed == e.peRed && q.rgbGreen == e.peGreen && q.rgbBlue == e.peBlue;
}

// Finds the palette's slot, noting the first free one on the way. With create, a new or reused
// slot is zeroed so that no system indices from an earlier palette remain in it.
PaletteMapping* mappingOf(HPALETTE palette, bool create) {
  SystemPaletteState& s = systemState();
  PaletteMapping* free = nullptr;
  for (PaletteMapping& m : s.mappings) {
    if (m.palette == palette) return &m;
    if (m.palette == nullptr && free == nullptr) free = &m;
  }
  if (!create) return nullptr;
  // A full table reuses its first slot rather than fail the realisation.
  PaletteMapping* slot = free != nullptr ? free : &s.mappings[0];
  std::memset(slot, 0, sizeof(*slot));
  slot->palette = palette;
  return slot;
}

Surface& mutableScreen() {
  // The system palette is the screen's colour table: changing it changes
  // every pixel shown.
  noteWholeScreenDamage();
  return const_cast<Surface&>(screenSurface());
}

// Uses the squared RGB distance over all colorCount entries; on a tie the lowest index wins.
int nearestEntry(const Surface& s, const PALETTEENTRY& e) {
  int best = 0, bestDistance = 1 << 30;
  for (int i = 0; i < s.colorCount; ++i) {
    int dr = s.colors[i].rgbRed - e.peRed, dg = s.colors[i].rgbGreen - e.peGreen, db = s.colors[i].rgbBlue - e.peBlue;
    int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// Copies the stock default palette's twenty colours, the first ten to 0-9 and the last ten to
// 246-255. Without statics only entry 0 is set to black and 255 to white; entries 1-9 and 246-254
// keep whatever they held.
void loadStaticColours(Surface& screen, UINT use) {
  PALETTEENTRY statics[20];
  GetPaletteEntries(static_cast<HPALETTE>(stockObject(DEFAULT_PALETTE)), 0, 20, statics);
  if (use == SYSPAL_STATIC) {
    for (int i = 0; i < 10; ++i) {
      screen.colors[i] = quadOf(statics[i]);
      screen.colors[246 + i] = quadOf(statics[10 + i]);
    }
  } else {
    screen.colors[0] = RGBQUAD{0, 0, 0, 0};
    screen.colors[255] = RGBQUAD{255, 255, 255, 0};
  }
}

}  // namespace

// Only the exact value "8" selects a palette screen; an unset or any other value gives 32.
int screenDepthSetting() {
  const char* setting = std::getenv("TBX_SCREEN_DEPTH");
  return setting != nullptr && std::strcmp(setting, "8") == 0 ? 8 : 32;
}

// Every entry starts black before the static colours are loaded.
void initialiseSystemPalette(Surface& screen) {
  screen.colorCount = kSystemEntries;
  for (RGBQUAD& q : screen.colors) q = RGBQUAD{0, 0, 0, 0};
  loadStaticColours(screen, SYSPAL_STATIC);
}

void setSystemPaletteListener(SystemPaletteListener listener) { systemPaletteListener = listener; }

UINT realizeIntoDevice(HDC handle, DeviceContext& dc, HPALETTE palette, bool background) {
  auto* p = lookup<PaletteObject>(palette);
  if (p == nullptr) return GDI_ERROR;
  // Stock palettes are never mapped and report no change.
  if (p->stock) return 0;
  const Surface& screen = screenSurface();
  // Only a non-memory DC drawing to an 8-bit screen goes through the system palette; any other DC
  // gets the entry count back and no mapping is kept.
  bool screenPalette = dc.dcKind != DcKind::Memory && screen.bitsPerPixel == 8 && dc.surface == &screen;
  if (!screenPalette) return static_cast<UINT>(p->entries.size());  // direct colour: nothing to map
  SystemPaletteState& s = systemState();
  Surface& system = mutableScreen();
  // A foreground realisation frees every non-static entry for its own use. A background one keeps
  // the entries earlier palettes hold and only adds to them.
  if (!background)
    for (bool& t : s.taken) t = false;
  PaletteMapping* mapping = mappingOf(palette, true);
  mapping->count = static_cast<uint16_t>(p->entries.size() > 1024 ? 1024 : p->entries.size());
  UINT changed = 0;
  int nextFree = 0;
  // Each entry is resolved in turn. An exact match among static or already taken entries is
  // shared; otherwise the next untaken non-static entry is claimed; when none is left, the nearest
  // colour is used. Example: under SYSPAL_STATIC, a foreground palette whose two entries share one
  // non-static colour claims entry 10 for the first, and the second finds 10 taken with that
  // colour and shares it.
  for (uint16_t i = 0; i < mapping->count; ++i) {
    const PALETTEENTRY& e = p->entries[i];
    if (e.peFlags & PC_EXPLICIT) {
      mapping->system[i] = static_cast<uint8_t>(e.peRed | (e.peGreen << 8));
      continue;
    }
    // PC_NOCOLLAPSE and PC_RESERVED entries skip the search and claim a free entry while any is
    // left.
    bool ownSlot = (e.peFlags & (PC_NOCOLLAPSE | PC_RESERVED)) != 0;
    int found = -1;
    if (!ownSlot)
      for (int k = 0; k < kSystemEntries && found < 0; ++k)
        if ((isStatic(k, s.use) || s.taken[k]) && sameColour(system.colors[k], e)) found = k;
    if (found < 0) {
      while (nextFree < kSystemEntries && (isStatic(nextFree, s.use) || s.taken[nextFree])) ++nextFree;
      if (nextFree < kSystemEntries) {
        found = nextFree;
        s.taken[found] = true;
        // An entry counts as changed only when its colour differs. So realising the same palette
        // twice in the foreground, with nothing changed in between, reports 0 the second time.
        if (!sameColour(system.colors[found], e)) {
          system.colors[found] = quadOf(e);
          ++changed;
        }
      } else {
        found = nearestEntry(system, e);
      }
    }
    mapping->system[i] = static_cast<uint8_t>(found);
  }
  // The listener is told only when some entry's colour actually changed.
  if (changed > 0 && systemPaletteListener != nullptr) systemPaletteListener(handle);
  return changed;
}

UINT systemPaletteUse() { return systemState().use; }

// Returns the previous stored mode, SYSPAL_STATIC or SYSPAL_NOSTATIC. An unknown mode leaves the
// state alone and gives SYSPAL_ERROR.
UINT changeSystemPaletteUse(UINT use) {
  if (use != SYSPAL_STATIC && use != SYSPAL_NOSTATIC && use != SYSPAL_NOSTATIC256) return SYSPAL_ERROR;
  SystemPaletteState& s = systemState();
  UINT previous = s.use;
  s.use = use == SYSPAL_STATIC ? SYSPAL_STATIC : SYSPAL_NOSTATIC;
  // Static colours are reloaded only on an 8-bit screen, and only when the stored mode really
  // changes.
  if (screenSurface().bitsPerPixel == 8 && previous != s.use) loadStaticColours(mutableScreen(), s.use);
  return previous;
}

// The index passes through unchanged for indices at or past the mapping's count, for DCs on other
// surfaces, and for palettes with no mapping.
uint32_t paletteIndexPixel(DeviceContext& dc, uint32_t index) {
  if (dc.surface == &screenSurface())
    if (PaletteMapping* m = mappingOf(dc.state.palette, false))
      if (index < m->count) return m->system[index];
  return index;
}

// Clearing the palette handle turns the slot into a free one that mappingOf can hand out again.
void forgetPalette(HPALETTE palette) {
  if (PaletteMapping* m = mappingOf(palette, false)) m->palette = nullptr;
}

}  // namespace win::gdi
