/*
 * The colour state of a QuickDraw session: the device list, the current and
 * main devices, the default palette, the table of platform palettes and the
 * current logical palette, with the helpers the colour files share (colour
 * table access that checks sizes, channel arithmetic, the inverse table).
 * Created on first use; colourRelease frees it with QuickDraw.
 */
#ifndef TBX_COLOR_COLOUR_STATE_H
#define TBX_COLOR_COLOUR_STATE_H

#include <cstdint>

#include "Palettes.h"
#include "Quickdraw.h"
#include "windows.h"

namespace tbx {

constexpr int kMaxTableEntries = 256;
constexpr int kPaletteSlots = 64;
constexpr Size kInverseTableBytes = 6 + 32768;

// One platform palette: in use, its handle and its 256 logical entries.
struct PaletteSlot {
  bool inUse;
  HPALETTE palette;
  uint16_t count;
  uint16_t ownCount;  // entries of the palette itself, before the static colours
  PALETTEENTRY entries[kMaxTableEntries];
};

// The palette a window was given by SetPalette, and its update flags.
struct WindowPalette {
  GrafPtr window;
  PaletteHandle palette;
  short updates;
};
constexpr int kWindowPalettes = 64;

struct ColourState {
  bool ready;
  GDHandle deviceList;
  GDHandle mainDevice;
  GDHandle currentDevice;
  PaletteHandle defaultPalette;
  PaletteSlot slots[kPaletteSlots + 1];  // numbered from 1
  int currentSlot;                       // the current logical palette (0 none)
  int animationSlot;                     // the palette being animated (0 none)
  bool realising;                        // guards palette messages against re-entry
  bool staticColoursSaved;
  COLORREF savedSystemColours[21];
  WindowPalette windowPalettes[kWindowPalettes];
  CTabHandle systemTable;                // GetCTable(-8)
  Handle twoEntryInverse;                // the shared two-entry inverse table
  bool pickerScripted;
  bool pickerAccepts;
  RGBColor pickerAnswer;
  bool nextWriteToScreen;
};

// The session's colour state, with the main device made on first use.
ColourState& colourState();
bool colourReady();

// ---- Colour tables (colour_tables.cpp) ----------------------------------------

// Number of entries a table handle really holds (0..256): ctSize + 1 bounded
// by the handle's size and by 256.
int tableEntryCount(CTabHandle table);
// A new built-in table for 1, 2, 4, 8, 20, 40; nullptr for other ids.
CTabHandle builtInTable(short id);
// A new handle holding a copy of `table` (nullptr on failure).
CTabHandle copyTable(CTabHandle table);
// The index in `table` of the colour nearest `rgb` (sum of channel
// differences; black to the last entry).
int nearestIndex(CTabHandle table, const RGBColor& rgb, int skipReservedBy);
// Fills an inverse table for `table` (32774 bytes, resolution 5).
bool buildInverseTable(CTabHandle table, ITabHandle inverse);
// The inverse table's invariants: it carries the table's seed and
// resolution 5, every cell names an entry of the table, and (beyond
// two-entry tables) the cell of each entry's colour names an entry of that
// same cell. Tests and debug builds check it.
bool inverseTableSelfCheck(CTabHandle table, ITabHandle inverse);
inline int channelCell(uint16_t channel) { return channel >= 0xFB00 ? 31 : ((channel / 256 + 4) >> 3); }

// ---- Devices (devices.cpp) -------------------------------------------------------

GDHandle currentDevice();
// The colour table of the current device (may be nullptr).
CTabHandle deviceTable();
void colourRelease();

// ---- Palettes (palettes.cpp) -------------------------------------------------------

// Writes colour-table entry `index` into the current logical palette at its
// reversed position; `realise` then pushes the palette to the platform.
void storeLogicalEntry(int index, const RGBColor& rgb);
void pushLogicalPalette();
void releasePalettes();

}  // namespace tbx

#endif
