/*
 * The TBX_SystemValue selectors QuickDraw reads, by name. The values are
 * the application's settings, read through systemValue() at each use.
 */
#ifndef TBX_QUICKDRAW_SYSTEM_VALUES_H
#define TBX_QUICKDRAW_SYSTEM_VALUES_H

namespace tbx {

constexpr int kSystemValueScrollKeepsUncovered = 7;  // ScrollRect leaves the uncovered area unerased
constexpr int kSystemValueFontMapFile = 8;            // an open file holding the font map, or -1
constexpr int kSystemValueFontMapStart = 9;           // the map's first byte in that file
constexpr int kSystemValueFontMapEnd = 10;            // one past its last byte
constexpr int kSystemValueSweptPatternHairlines = 19;  // patterned one-pixel strokes are swept
constexpr int kSystemValueSkipClipSelection = 23;      // clips are not selected into the DC
constexpr int kSystemValueColourPortsKeepRGB = 29;     // off: RGB colours reduce to the eight old ones
constexpr int kSystemValueExtendStrikesOut = 45;         // the extend style draws struck out
constexpr int kSystemValueFontScaledToScreen = 46;       // text heights scale by the screen's pixels per inch
constexpr int kSystemValueLeadingComposition = 47;       // GetFontInfo's ascent and leading flags

}  // namespace tbx

#endif
