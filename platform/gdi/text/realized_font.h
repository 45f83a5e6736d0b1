/*
 * A logical font made concrete: one FreeType face at one pixel size, its
 * Windows-style metrics, and a cache of the 256 glyphs that 8-bit text can
 * reach. Realized fonts are shared by every logical font that asks for the
 * same thing and live while one of them does (plus a few spares).
 */
#ifndef TBXWIN_GDI_TEXT_REALIZED_FONT_H
#define TBXWIN_GDI_TEXT_REALIZED_FONT_H

#include <cstdint>
#include <string>
#include <vector>

#include "gdi/text/face_catalog.h"
#include "wingdi_text.h"

struct FT_FaceRec_;

namespace win::text {

struct Glyph {
  int16_t advance = 0;  // pixels, as GetCharWidthA reports it
  int16_t left = 0;     // first column of the bitmap, from the pen position
  int16_t top = 0;      // first row of the bitmap, above the baseline
  uint16_t width = 0;
  uint16_t height = 0;
  uint32_t offset = 0;  // of the coverage bytes (one per pixel, 0-255)
};

class RealizedFont {
 public:
  // A shared realization of `logFont`, or null when no font file can draw it.
  // Every acquire is paired with release().
  static RealizedFont* acquire(const LOGFONTA& logFont);
  void release();

  const TEXTMETRICA& metrics() const { return metrics_; }
  const std::string& faceName() const { return choice_.faceName; }
  bool antialiased() const { return antialiased_; }

  // Advance width of one code, from the glyph cache.
  int advance(uint8_t code) {
    if (!ready_[code]) load(code);
    return glyphs_[code].advance;
  }
  const Glyph& glyph(uint8_t code) {
    if (!ready_[code]) load(code);
    return glyphs_[code];
  }
  const uint8_t* coverage(const Glyph& glyph) const { return pool_.data() + glyph.offset; }

  ABC abcWidths(uint8_t code);
  ABCFLOAT abcFloatWidths(uint8_t code);

  // Lines drawn for underline and strike-out: distance of the line's top
  // below the baseline (negative above) and thickness, in pixels.
  int underlineOffset() const { return underlineOffset_; }
  int underlineThickness() const { return underlineThickness_; }
  int strikeOffset() const { return strikeOffset_; }
  int strikeThickness() const { return strikeThickness_; }

  // Number of realized fonts in use (tests watch it for leaks).
  static int liveCount();
  // Forgets unused realizations (after font files come or go).
  static void dropSpares();

 private:
  RealizedFont() = default;
  ~RealizedFont();
  bool open(const LOGFONTA& logFont);
  void load(uint8_t code);
  uint32_t glyphIndex(uint8_t code) const;

  friend struct RealizedFontCache;
  std::string key_;
  int references_ = 0;
  FT_FaceRec_* face_ = nullptr;  // FreeType stays out of this header
  FaceChoice choice_;
  TEXTMETRICA metrics_ = {};
  bool antialiased_ = false;
  int underlineOffset_ = 1;
  int underlineThickness_ = 1;
  int strikeOffset_ = -3;
  int strikeThickness_ = 1;
  bool ready_[256] = {};
  Glyph glyphs_[256];
  std::vector<uint8_t> pool_;
};

}  // namespace win::text

#endif
