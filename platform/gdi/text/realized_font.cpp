/*
 * Realizing logical fonts with FreeType. Sizes follow GDI: a positive height
 * is the cell (ascent + descent from the font's Windows metrics), a negative
 * one the character height (the em). Glyphs are rendered without anti-
 * aliasing unless the logical font asks for ANTIALIASED_QUALITY, so text is
 * crisp one-colour pixels and transfer modes combine exactly.
 */
#include "gdi/text/realized_font.h"

#include "gdi/text/freetype_library.h"

#include FT_OUTLINE_H
#include FT_BITMAP_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace win::text {

// The cache of realizations, by everything in the logical font that changes
// the glyphs or the metrics.
struct RealizedFontCache {
  // Keyed by keyFor's string, so logical fonts that differ only in fields outside the key share
  // one realization.
  std::map<std::string, RealizedFont*> fonts;

  static RealizedFontCache& get() {
    // Allocated once and never deleted, so the cache is not destroyed at exit.
    static RealizedFontCache* cache = new RealizedFontCache();
    return *cache;
  }

  // Unused realizations are kept (QuickDraw re-creates the same fonts all the
  // time) up to this many, then dropped.
  static constexpr size_t kSpareLimit = 48;

  // Deletes unreferenced realizations in key order until at most limit remain; referenced ones are
  // never deleted, so the map may stay above limit, and a limit of 0 drops every spare.
  void trim(size_t limit = kSpareLimit) {
    if (fonts.size() <= limit) return;
    // erase returns the next iterator, so deleting while walking stays valid.
    for (auto it = fonts.begin(); it != fonts.end() && fonts.size() > limit;) {
      if (it->second->references_ == 0) {
        delete it->second;
        it = fonts.erase(it);
      } else {
        ++it;
      }
    }
  }
};

namespace {

// Used when lfHeight is 0; it is positive and therefore a cell height.
constexpr int kDefaultCellHeight = 16;
constexpr int kLargestHeight = 1024;  // pixels; larger requests are clamped
// Slant of simulated italics (about 12 degrees), as 16.16.
constexpr FT_Fixed kItalicShear = 0x3333;

// Example: lfHeight -12, width 0, weight 400, no italic, underline or strike-out, charset 0, not
// antialiased, pitch 0 and face "Sans" give "-12|0|400|0|0|0|0|0|0|sans".
std::string keyFor(const LOGFONTA& logFont) {
  char buffer[160];
  // One byte larger than the face field and zero-filled, so a name that fills all LF_FACESIZE
  // bytes is still terminated.
  char face[LF_FACESIZE + 1] = {};
  for (int i = 0; i < LF_FACESIZE && logFont.lfFaceName[i] != '\0'; ++i) {
    face[i] = static_cast<char>(tolower(static_cast<unsigned char>(logFont.lfFaceName[i])));
  }
  // Weights collapse to 700 at FW_SEMIBOLD and above and to 400 below it, and escapement and
  // orientation are not part of the key, so such fonts share one realization.
  snprintf(buffer, sizeof buffer, "%d|%d|%d|%d|%d|%d|%d|%d|%d|%s", static_cast<int>(logFont.lfHeight),
           static_cast<int>(logFont.lfWidth), logFont.lfWeight >= FW_SEMIBOLD ? 700 : 400,
           logFont.lfItalic != 0, logFont.lfUnderline != 0, logFont.lfStrikeOut != 0,
           logFont.lfCharSet, logFont.lfQuality == ANTIALIASED_QUALITY, logFont.lfPitchAndFamily, face);
  return buffer;
}

// Rounds font units to pixels; for example 1854 units at 12 pixels on a 2048 em give 10.86, which
// rounds to 11. A non-positive em yields 0.
long scaled(long units, int pixels, int unitsPerEm) {
  if (unitsPerEm <= 0) return 0;
  double value = static_cast<double>(units) * pixels / unitsPerEm;
  return std::lround(value);
}

}  // namespace

RealizedFont* RealizedFont::acquire(const LOGFONTA& logFont) {
  RealizedFontCache& cache = RealizedFontCache::get();
  std::string key = keyFor(logFont);
  auto found = cache.fonts.find(key);
  if (found != cache.fonts.end()) {
    // A cache hit only adds a reference; the caller's logical font is not opened again.
    ++found->second->references_;
    return found->second;
  }
  RealizedFont* font = new RealizedFont();
  // Failures are not cached, so the same request tries the files again on every call.
  if (!font->open(logFont)) {
    delete font;
    return nullptr;
  }
  font->key_ = key;
  font->references_ = 1;
  cache.fonts[key] = font;
  // Trimming after the insert cannot remove the new font, which already holds a reference.
  cache.trim();
  return font;
}

void RealizedFont::release() {
  if (references_ > 0) --references_;
  // A font that reaches zero references may stay as a spare or be deleted by this trim, so the
  // caller must not touch the pointer after release.
  if (references_ == 0) RealizedFontCache::get().trim();
}

void RealizedFont::dropSpares() { RealizedFontCache::get().trim(0); }

// Spares held without references are not counted.
int RealizedFont::liveCount() {
  int count = 0;
  for (const auto& entry : RealizedFontCache::get().fonts) count += entry.second->references_ > 0;
  return count;
}

RealizedFont::~RealizedFont() {
  if (face_ != nullptr) FT_Done_Face(face_);
}

bool RealizedFont::open(const LOGFONTA& logFont) {
  FT_Library library = freetypeLibrary();
  // Fails without a face when FreeType did not start or the catalog has no choice for this logical
  // font.
  if (library == nullptr || !chooseFace(logFont, &choice_)) return false;
  if (FT_New_Face(library, choice_.path.c_str(), choice_.index, &face_) != 0) {
    face_ = nullptr;
    return false;
  }
  antialiased_ = logFont.lfQuality == ANTIALIASED_QUALITY;
  // Example: 0 becomes a 16-pixel cell, and 5000 is clamped to a 1024-pixel cell.
  int height = logFont.lfHeight == 0 ? kDefaultCellHeight : static_cast<int>(logFont.lfHeight);
  if (height > kLargestHeight) height = kLargestHeight;
  if (height < -kLargestHeight) height = -kLargestHeight;

  long ascent = 0;
  long descent = 0;
  int pixelsPerEm = 0;
  int averageWidth = 0;
  int maxWidth = 0;
  int externalLeading = 0;
  bool scalable = FT_IS_SCALABLE(face_);
  int unitsPerEm = face_->units_per_EM;
  const TT_OS2* os2 = scalable ? static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2)) : nullptr;
  const TT_HoriHeader* hhea =
      scalable ? static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA)) : nullptr;

  if (scalable) {
    // The Windows ascent comes from OS/2 usWinAscent when present and positive, otherwise from
    // FreeType's ascender; a font whose ascent is still not positive gets four fifths of its em.
    long winAscent = os2 != nullptr && os2->usWinAscent > 0 ? os2->usWinAscent : face_->ascender;
    long winDescent = os2 != nullptr ? os2->usWinDescent : -face_->descender;
    if (winAscent <= 0) winAscent = unitsPerEm * 4 / 5;
    if (winDescent < 0) winDescent = 0;
    long cellUnits = winAscent + winDescent;
    if (height > 0) {
      // A cell height is shared out in proportion to the Windows cell; with em 2048, winAscent
      // 1854 and winDescent 434 (cell 2288), height 16 gives 14 pixels per em, ascent 13 and
      // descent 3.
      pixelsPerEm = static_cast<int>(std::lround(static_cast<double>(height) * unitsPerEm / cellUnits));
      ascent = std::lround(static_cast<double>(height) * winAscent / cellUnits);
      descent = height - ascent;
    } else {
      // A character height is the em itself; the same face at -12 gets 12 pixels per em, ascent 11
      // and descent 3, so tmHeight is 14.
      pixelsPerEm = -height;
      ascent = scaled(winAscent, pixelsPerEm, unitsPerEm);
      descent = scaled(winDescent, pixelsPerEm, unitsPerEm);
    }
    if (pixelsPerEm < 1) pixelsPerEm = 1;
    if (hhea != nullptr) {
      // External leading is hhea's line gap less the amount by which the Windows cell already
      // exceeds hhea's ascender-to-descender span; a negative result counts as 0.
      long gap = hhea->Line_Gap - (cellUnits - (hhea->Ascender - hhea->Descender));
      externalLeading = gap > 0 ? static_cast<int>(scaled(gap, pixelsPerEm, unitsPerEm)) : 0;
      maxWidth = static_cast<int>(scaled(hhea->advance_Width_Max, pixelsPerEm, unitsPerEm));
    }
    averageWidth = os2 != nullptr ? static_cast<int>(scaled(os2->xAvgCharWidth, pixelsPerEm, unitsPerEm)) : 0;
    int widthPixels = pixelsPerEm;
    if (logFont.lfWidth > 0 && averageWidth > 0) {
      // A width asks for that average character width: stretch horizontally.
      long wanted = logFont.lfWidth > kLargestHeight ? kLargestHeight : logFont.lfWidth;
      // Example: 12 pixels per em, an average width of 5 and lfWidth 10 give a horizontal size of
      // 24 pixels, and the reported average becomes 10.
      widthPixels = static_cast<int>(std::lround(static_cast<double>(pixelsPerEm) * wanted / averageWidth));
      if (widthPixels < 1) widthPixels = 1;
      maxWidth = static_cast<int>(std::lround(static_cast<double>(maxWidth) * widthPixels / pixelsPerEm));
      averageWidth = static_cast<int>(wanted);
    }
    // FreeType takes the horizontal size first, so a width request scales x alone.
    FT_Set_Pixel_Sizes(face_, widthPixels, pixelsPerEm);
  } else {
    // A bitmap font: the strike closest to the wanted size.
    if (face_->num_fixed_sizes <= 0) return false;
    // On equal distances the earlier strike is kept, because only a strictly closer strike
    // replaces best.
    int wanted = height > 0 ? height : -height;
    int best = 0;
    for (int i = 1; i < face_->num_fixed_sizes; ++i) {
      if (std::abs(face_->available_sizes[i].height - wanted) <
          std::abs(face_->available_sizes[best].height - wanted)) {
        best = i;
      }
    }
    FT_Select_Size(face_, best);
    // FreeType's 26.6 values are rounded to whole pixels by adding half a pixel (32) before
    // shifting.
    ascent = (face_->size->metrics.ascender + 32) >> 6;
    descent = (-face_->size->metrics.descender + 32) >> 6;
    // When the rounded metrics fall short of the strike's height, descent takes up the difference.
    if (ascent + descent < face_->available_sizes[best].height) {
      descent = face_->available_sizes[best].height - ascent;
    }
    pixelsPerEm = static_cast<int>((face_->available_sizes[best].y_ppem + 32) >> 6);
    maxWidth = static_cast<int>((face_->size->metrics.max_advance + 32) >> 6);
  }

  // The shear must be in place before any glyph is loaded, because load caches each code once,
  // including the 'x' that may be used below for the average width.
  if (choice_.slant) {
    FT_Matrix shear = {0x10000, kItalicShear, 0, 0x10000};
    FT_Set_Transform(face_, &shear, nullptr);
  }

  // The glyph of 'x' stands in for a missing average width.
  if (averageWidth <= 0) averageWidth = advance('x');
  // Emboldening adds one pixel, matching the pixel that load adds to every advance.
  int bold = choice_.embolden ? 1 : 0;

  TEXTMETRICA& tm = metrics_;
  tm.tmAscent = ascent;
  tm.tmDescent = descent;
  tm.tmHeight = ascent + descent;
  // Internal leading is the part of the cell above the em; in the 14-pixel cell at 12 pixels per
  // em it is 2.
  tm.tmInternalLeading = tm.tmHeight > pixelsPerEm ? tm.tmHeight - pixelsPerEm : 0;
  tm.tmExternalLeading = externalLeading;
  tm.tmAveCharWidth = averageWidth + bold;
  tm.tmMaxCharWidth = (maxWidth > 0 ? maxWidth : averageWidth) + bold;
  tm.tmWeight = logFont.lfWeight == FW_DONTCARE ? FW_NORMAL : logFont.lfWeight;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x1E;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = logFont.lfItalic != 0;
  tm.tmUnderlined = logFont.lfUnderline != 0;
  tm.tmStruckOut = logFont.lfStrikeOut != 0;
  // As in GDI, TMPF_FIXED_PITCH is set for variable-pitch fonts and cleared for fixed-pitch ones.
  uint8_t pitch = (choice_.pitchAndFamily & 0x03) == FIXED_PITCH ? 0 : TMPF_FIXED_PITCH;
  uint8_t kind = choice_.fontType == TRUETYPE_FONTTYPE ? (TMPF_TRUETYPE | TMPF_VECTOR) : 0;
  tm.tmPitchAndFamily = static_cast<BYTE>((choice_.pitchAndFamily & 0xF0) | pitch | kind);
  tm.tmCharSet = choice_.charSet;

  if (scalable && unitsPerEm > 0) {
    // FreeType puts the underline position below the baseline as a negative value, so negating it
    // gives the downward offset the accessors report.
    underlineOffset_ = static_cast<int>(scaled(-face_->underline_position, pixelsPerEm, unitsPerEm));
    underlineThickness_ = static_cast<int>(scaled(face_->underline_thickness, pixelsPerEm, unitsPerEm));
    if (os2 != nullptr && os2->yStrikeoutSize > 0) {
      // The strike-out position is measured upward, so it is negated to give an offset above the
      // baseline.
      strikeOffset_ = -static_cast<int>(scaled(os2->yStrikeoutPosition, pixelsPerEm, unitsPerEm));
      strikeThickness_ = static_cast<int>(scaled(os2->yStrikeoutSize, pixelsPerEm, unitsPerEm));
    } else {
      strikeOffset_ = -static_cast<int>(ascent / 3);
      strikeThickness_ = underlineThickness_;
    }
  } else {
    underlineOffset_ = static_cast<int>(descent / 2);
    underlineThickness_ = 1;
    strikeOffset_ = -static_cast<int>(ascent / 3);
    strikeThickness_ = 1;
  }
  if (underlineThickness_ < 1) underlineThickness_ = 1;
  if (strikeThickness_ < 1) strikeThickness_ = 1;
  if (underlineOffset_ < 1) underlineOffset_ = 1;
  // An underline that would reach past the descent is moved up so that its bottom meets the
  // descent, but never above 1 pixel below the baseline.
  if (underlineOffset_ + underlineThickness_ > descent && descent >= 1) {
    underlineOffset_ = static_cast<int>(descent) - underlineThickness_;
    if (underlineOffset_ < 1) underlineOffset_ = 1;
  }
  return true;
}

// Symbol fonts that use a Microsoft symbol charmap keep their glyphs at 0xF000 plus the code;
// every other case maps the code through unicodeFor for the chosen encoding.
uint32_t RealizedFont::glyphIndex(uint8_t code) const {
  if (choice_.encoding == Encoding::Symbol && face_->charmap != nullptr &&
      face_->charmap->encoding == FT_ENCODING_MS_SYMBOL) {
    return FT_Get_Char_Index(face_, 0xF000u + code);
  }
  return FT_Get_Char_Index(face_, unicodeFor(choice_.encoding, code));
}

void RealizedFont::load(uint8_t code) {
  // Marked ready before loading, so a glyph that fails stays zero (no ink, advance 0 or the bare
  // advance) and is never retried.
  ready_[code] = true;
  Glyph& glyph = glyphs_[code];
  glyph = Glyph();
  // Without antialiasing, hinting and rendering both target one-bit output.
  FT_Int32 flags = antialiased_ ? FT_LOAD_TARGET_NORMAL : (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME);
  if (FT_Load_Glyph(face_, glyphIndex(code), flags) != 0) return;
  FT_GlyphSlot slot = face_->glyph;
  int bold = choice_.embolden ? 1 : 0;
  // Outlines are widened by 64/64 of a pixel horizontally before rendering; fixed-size bitmap
  // fonts have no outline and are emboldened after rendering instead.
  if (bold != 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_EmboldenXY(&slot->outline, 64, 0);
  // The advance is taken before rendering, so a glyph that fails to render still keeps its width.
  glyph.advance = static_cast<int16_t>(((slot->advance.x + 32) >> 6) + bold);
  if (FT_Render_Glyph(slot, antialiased_ ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return;
  if (bold != 0 && slot->format == FT_GLYPH_FORMAT_BITMAP && !FT_IS_SCALABLE(face_)) {
    FT_Bitmap_Embolden(freetypeLibrary(), &slot->bitmap, 64, 0);
  }
  const FT_Bitmap& bitmap = slot->bitmap;
  // Empty bitmaps, such as a space, and bitmaps over 4096 pixels on a side keep only their
  // advance.
  if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.width > 4096 || bitmap.rows > 4096) return;
  glyph.left = static_cast<int16_t>(slot->bitmap_left);
  glyph.top = static_cast<int16_t>(slot->bitmap_top);
  glyph.width = static_cast<uint16_t>(bitmap.width);
  glyph.height = static_cast<uint16_t>(bitmap.rows);
  glyph.offset = static_cast<uint32_t>(pool_.size());
  // Growing the pool may move its storage, so a pointer from coverage() is stale after any later
  // glyph load, though offsets stay valid.
  pool_.resize(pool_.size() + size_t{bitmap.width} * bitmap.rows);
  uint8_t* out = pool_.data() + glyph.offset;
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const uint8_t* in = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    for (unsigned column = 0; column < bitmap.width; ++column) {
      uint8_t value;
      switch (bitmap.pixel_mode) {
        case FT_PIXEL_MODE_MONO:
          // One bit per pixel, with the most significant bit first, becomes full or no coverage.
          value = (in[column >> 3] & (0x80 >> (column & 7))) ? 255 : 0;
          break;
        case FT_PIXEL_MODE_GRAY:
          // Other gray depths are stretched to 0-255; with 16 grays, a value of 15 becomes 255.
          value = bitmap.num_grays == 256 ? in[column]
                                          : static_cast<uint8_t>(in[column] * 255 / (bitmap.num_grays - 1));
          break;
        default:
          value = 0;
          break;
      }
      *out++ = value;
    }
  }
}

ABC RealizedFont::abcWidths(uint8_t code) {
  const Glyph& g = glyph(code);
  ABC abc;
  // A blank glyph reports its whole advance as B, or a non-positive advance as C.
  if (g.width == 0) {
    abc.abcA = 0;
    abc.abcB = static_cast<UINT>(g.advance > 0 ? g.advance : 0);
    abc.abcC = g.advance > 0 ? 0 : g.advance;
    return abc;
  }
  // Example: advance 7, left bearing 1 and ink width 5 give A 1, B 5 and C 1.
  abc.abcA = g.left;
  abc.abcB = g.width;
  abc.abcC = g.advance - g.left - g.width;
  return abc;
}

ABCFLOAT RealizedFont::abcFloatWidths(uint8_t code) {
  ABCFLOAT abc = {0, 0, 0};
  // The advance is the one text is laid out with: hinting may move it by
  // more than a pixel from the outline's, and widths that add up to another
  // advance would misplace every character measured with them.
  const float advance = static_cast<float>(glyph(code).advance);
  // Unhinted outline metrics give the fractional bearing and ink width; the
  // glyph cache slot is left alone since loading here replaces the face's
  // glyph slot only.
  if (FT_Load_Glyph(face_, glyphIndex(code), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
    ABC whole = abcWidths(code);
    abc.abcfA = static_cast<FLOAT>(whole.abcA);
    abc.abcfB = static_cast<FLOAT>(whole.abcB);
    abc.abcfC = static_cast<FLOAT>(whole.abcC);
    return abc;
  }
  // m refers into the face's glyph slot, so nothing that loads a glyph may run between the load
  // above and these reads, and the cached advance is read before that load.
  const FT_Glyph_Metrics& m = face_->glyph->metrics;
  float bold = choice_.embolden ? 1.0f : 0.0f;
  abc.abcfA = static_cast<float>(m.horiBearingX) / 64.0f;
  abc.abcfB = static_cast<float>(m.width) / 64.0f + bold;
  // A glyph without ink is reported as all B, like the integer case.
  if (m.width == 0) {
    abc.abcfA = 0;
    abc.abcfB = advance;
  }
  // C takes up the rest, so A + B + C always equals the hinted advance.
  abc.abcfC = advance - abc.abcfA - abc.abcfB;
  return abc;
}

}  // namespace win::text
