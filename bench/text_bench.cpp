// Text hot paths: DrawString of a 60-character line on one port (10,000
// calls per iteration) beside rendering the same glyphs with FreeType
// straight into a buffer, StringWidth once the font is cached, and the
// platform's TextOutA.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <vector>

#include "Fonts.h"
#include "Quickdraw.h"
#include "QuickdrawText.h"
#include "gdi/text/face_catalog.h"
#include "port_surface.h"
#include "session/subsystems.h"
#include "windows.h"
#include "wingdi_text.h"

namespace {

// The surface holds one line of text: 640 pixels wide and 64 high, with every benchmark drawing on
// a baseline at 40.
constexpr int kWidth = 640;
constexpr int kHeight = 64;
constexpr char kLine[] = "The quick brown fox jumps over the lazy dog, 0123456789 ABCD";
// The loops and the memcpy below use 60 directly, so the line must stay exactly this length.
static_assert(sizeof kLine - 1 == 60, "a 60-character line");
constexpr int kCalls = 10000;

// A port on a 640 x 64 surface with Times at 12 points, holding the line as a length-prefixed
// string: a count byte of 60, then the characters, hence 61 bytes.
struct Port : PortSurface {
  unsigned char text[61];

  Port() : PortSurface(kWidth, kHeight) {
    // The font calls act on the port PortSurface's constructor has just opened, so they must come
    // after it.
    TextFont(times);
    TextSize(12);
    text[0] = 60;
    std::memcpy(text + 1, kLine, 60);
  }
};

void BM_DrawString60(benchmark::State& state) {
  Port p;
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) {
      // DrawString moves the pen, so it is reset each call; Point is vertical first, putting the
      // baseline at 40 and the start at 2, as TextOutA and the FreeType loops use.
      p.port.pnLoc = Point{40, 2};
      DrawString(p.text);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_DrawString60)->Unit(benchmark::kMillisecond);

void BM_StringWidth60(benchmark::State& state) {
  Port p;
  // One untimed call so the font is already cached when timing starts.
  StringWidth(p.text);
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(StringWidth(p.text));
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_StringWidth60)->Unit(benchmark::kMillisecond);

void BM_TextOutA60(benchmark::State& state) {
  Port p;
  // A height of -12 asks for a 12-pixel character height, matching TextSize(12) and the 12-pixel
  // FreeType size; transparent mode skips the background fill.
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Times New Roman");
  HGDIOBJ previous = SelectObject(p.dc, font);
  SetBkMode(p.dc, TRANSPARENT);
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) TextOutA(p.dc, 2, 40, kLine, 60);
  }
  // The earlier object is selected back before the font is deleted, so the DC never holds a
  // deleted font.
  SelectObject(p.dc, previous);
  DeleteObject(font);
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_TextOutA60)->Unit(benchmark::kMillisecond);

// The same glyphs straight from FreeType: one-colour rendering of each
// character into a 32-bit buffer, as a program using FreeType alone would.
struct Direct {
  // Direct loads, through FreeType, the same face file that chooseFace picks for Times New Roman,
  // at 12 pixels, and draws into a white 32-bit buffer.
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kWidth * kHeight, 0xFFFFFF);
  Direct() {
    LOGFONTA logFont{};
    logFont.lfHeight = -12;
    std::strcpy(logFont.lfFaceName, "Times New Roman");
    win::text::FaceChoice choice;
    win::text::chooseFace(logFont, &choice);
    FT_Init_FreeType(&library);
    FT_New_Face(library, choice.path.c_str(), choice.index, &face);
    FT_Set_Pixel_Sizes(face, 0, 12);
  }
  ~Direct() {
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
  // Mono bitmaps hold one bit per pixel, high bit first. Column 10 reads byte 1 with mask 0x20.
  // Pixels falling outside the buffer are skipped, and set bits become black.
  void blit(const FT_Bitmap& bitmap, int left, int top) {
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      int y = top + static_cast<int>(row);
      if (y < 0 || y >= kHeight) continue;
      const uint8_t* in = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
      for (unsigned column = 0; column < bitmap.width; ++column) {
        int x = left + static_cast<int>(column);
        if (x >= 0 && x < kWidth && (in[column >> 3] & (0x80 >> (column & 7)))) pixels[y * kWidth + x] = 0;
      }
    }
  }
};

void BM_FreeTypeDirect60(benchmark::State& state) {
  Direct d;
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) {
      int pen = 2;
      for (int c = 0; c < 60; ++c) {
        // Every character is loaded and rendered again on each call. Advances are in 1/64 pixel,
        // hence the shift by 6.
        FT_Load_Char(d.face, static_cast<unsigned char>(kLine[c]), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
        FT_GlyphSlot slot = d.face->glyph;
        d.blit(slot->bitmap, pen + slot->bitmap_left, 40 - slot->bitmap_top);
        pen += static_cast<int>(slot->advance.x >> 6);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_FreeTypeDirect60)->Unit(benchmark::kMillisecond);

// FreeType with the caller keeping the rendered glyphs: the floor any text
// path over FreeType can reach.
void BM_FreeTypeCachedGlyphs60(benchmark::State& state) {
  Direct d;
  // The slot's bitmap is overwritten by the next load, so each glyph keeps its own copy of the
  // bits and repoints buffer at them. glyphs is never resized, so those pointers stay valid.
  struct Cached {
    FT_Bitmap bitmap;
    std::vector<uint8_t> bits;
    int left, top, advance;
  };
  std::vector<Cached> glyphs(256);
  for (int c = 32; c < 127; ++c) {
    FT_Load_Char(d.face, static_cast<unsigned>(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
    FT_GlyphSlot slot = d.face->glyph;
    Cached& g = glyphs[c];
    g.bitmap = slot->bitmap;
    // The byte count uses the absolute pitch, since FreeType gives a negative pitch for bottom-up
    // bitmaps.
    g.bits.assign(slot->bitmap.buffer, slot->bitmap.buffer + slot->bitmap.rows * std::abs(slot->bitmap.pitch));
    g.bitmap.buffer = g.bits.data();
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.advance = static_cast<int>(slot->advance.x >> 6);
  }
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) {
      int pen = 2;
      for (int c = 0; c < 60; ++c) {
        // Indexing by unsigned char keeps each character within the 256 entries. Only codes 32 to
        // 126 were filled, which covers every character of kLine.
        const Cached& g = glyphs[static_cast<unsigned char>(kLine[c])];
        d.blit(g.bitmap, pen + g.left, 40 - g.top);
        pen += g.advance;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_FreeTypeCachedGlyphs60)->Unit(benchmark::kMillisecond);

}  // namespace
