/*
 * The glyph blitter. Each glyph's coverage box is intersected with every
 * clip rectangle and the target; covered pixels take the text pixel under
 * the raster operation. Monochrome coverage is 0 or 255, so transfer modes
 * stay exact; anti-aliased coverage blends only under R2_COPYPEN on 32-bit
 * targets and is thresholded elsewhere.
 */
#include "gdi/text/text_render.h"

#include <algorithm>

namespace win::text {
namespace {

// Half-open pixel rectangle: right and bottom are one past the last pixel, so left == right covers
// nothing.
struct Box {
  int left, top, right, bottom;
  bool empty() const { return left >= right || top >= bottom; }
};

Box intersect(Box a, const Box& b) {
  a.left = std::max(a.left, b.left);
  a.top = std::max(a.top, b.top);
  a.right = std::min(a.right, b.right);
  a.bottom = std::min(a.bottom, b.bottom);
  return a;
}

Box boxOf(const RECT& rect) {
  return {static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right),
          static_cast<int>(rect.bottom)};
}

// Binds a target and an optional clip rectangle; every fill and glyph reaches pixels through
// forEachVisible and read/write. It holds the target by reference, so it must not outlive it.
class Painter {
 public:
  Painter(const TextTarget& target, const RECT* clipRect) : target_(target) {
    // Starting from the whole target means no later write leaves the buffer, even when clipRect
    // lies partly outside it.
    limit_ = {0, 0, target.width, target.height};
    if (clipRect != nullptr) limit_ = intersect(limit_, boxOf(*clipRect));
  }

  // Calls visit(box) for each piece of `area` inside the clip.
  template <class Visit>
  void forEachVisible(Box area, Visit visit) const {
    area = intersect(area, limit_);
    if (area.empty()) return;
    if (!target_.clipped) {
      visit(area);
      return;
    }
    for (int i = 0; i < target_.clipCount; ++i) {
      const gdi::Box& clip = target_.clipBoxes[i];
      if (clip.y1 >= area.bottom) break;  // boxes come in bands from the top
      Box piece = intersect(area, {clip.x1, clip.y1, clip.x2, clip.y2});
      if (!piece.empty()) visit(piece);
    }
  }

  // Direct 32-bit rows are found by a signed offset from rowZero, since stride is negative for
  // bottom-up buffers; other depths use readPixel, and 0 comes back when none is set.
  uint32_t read(int x, int y) const {
    if (target_.bitsPerPixel == 32 && target_.rowZero != nullptr) {
      return reinterpret_cast<const uint32_t*>(target_.rowZero + y * target_.stride)[x];
    }
    return target_.readPixel != nullptr ? target_.readPixel(target_.context, x, y) : 0;
  }

  void write(int x, int y, uint32_t value) const {
    if (target_.bitsPerPixel == 32 && target_.rowZero != nullptr) {
      reinterpret_cast<uint32_t*>(target_.rowZero + y * target_.stride)[x] = value;
    } else if (target_.writePixel != nullptr) {
      target_.writePixel(target_.context, x, y, value);
    }
  }

  // Bits text may change: the low 24 on 32-bit targets, so the destination's top byte is kept;
  // 0xFF on 8-bit.
  uint32_t mask() const {
    return target_.bitsPerPixel >= 32 ? 0x00FFFFFFu : ((1u << target_.bitsPerPixel) - 1u);
  }

  bool direct() const { return target_.bitsPerPixel == 32 && target_.rowZero != nullptr; }
  const TextTarget& target() const { return target_; }

 private:
  const TextTarget& target_;
  Box limit_;
};

void fillBox(const Painter& painter, Box box, uint32_t pixel) {
  painter.forEachVisible(box, [&](const Box& piece) {
    for (int y = piece.top; y < piece.bottom; ++y) {
      for (int x = piece.left; x < piece.right; ++x) painter.write(x, y, pixel);
    }
  });
}

// A line of the text's width drawn like glyph pixels (under the ROP).
void lineBox(const Painter& painter, Box box, const TextPaint& paint) {
  uint32_t mask = painter.mask();
  painter.forEachVisible(box, [&](const Box& piece) {
    for (int y = piece.top; y < piece.bottom; ++y) {
      for (int x = piece.left; x < piece.right; ++x) {
        uint32_t dest = painter.read(x, y);
        uint32_t value = (applyRop2(paint.rop2, paint.textPixel, dest) & mask) | (dest & ~mask);
        painter.write(x, y, value);
      }
    }
  });
}

void blitGlyph(const Painter& painter, const uint8_t* coverage, const Box& glyphBox, const TextPaint& paint,
               bool antialiased) {
  int glyphWidth = glyphBox.right - glyphBox.left;
  uint32_t mask = painter.mask();
  bool copy = paint.rop2 == R2_COPYPEN;
  painter.forEachVisible(glyphBox, [&](const Box& piece) {
    for (int y = piece.top; y < piece.bottom; ++y) {
      // Offset so row[x] takes device x: row[glyphBox.left] is the first coverage byte of this
      // glyph row, with glyphWidth bytes per row.
      const uint8_t* row = coverage + (y - glyphBox.top) * glyphWidth - glyphBox.left;
      // Under R2_COPYPEN the result is the text pixel alone, so this path skips the read and the
      // ROP and writes into the row directly.
      if (painter.direct() && copy && !antialiased) {
        // The common case: one-colour text copied onto a 32-bit surface.
        const TextTarget& target = painter.target();
        uint32_t* out = reinterpret_cast<uint32_t*>(target.rowZero + y * target.stride);
        uint32_t pixel = paint.textPixel & mask;
        for (int x = piece.left; x < piece.right; ++x) {
          if (row[x] != 0) out[x] = (out[x] & ~mask) | pixel;
        }
        continue;
      }
      for (int x = piece.left; x < piece.right; ++x) {
        uint8_t cover = row[x];
        if (cover == 0) continue;
        uint32_t dest = painter.read(x, y);
        uint32_t value;
        // Partial coverage blends each low channel toward the text pixel, rounded to nearest: d=0,
        // s=255, cover=128 gives (32640+127)/255 = 128. Cover 255 goes to the ROP path, which
        // under copy yields the text pixel exactly.
        if (antialiased && copy && painter.direct() && cover != 255) {
          value = dest & ~mask;
          for (int shift = 0; shift < 24; shift += 8) {
            int d = static_cast<int>((dest >> shift) & 0xFF);
            int s = static_cast<int>((paint.textPixel >> shift) & 0xFF);
            int mixed = d + ((s - d) * cover + 127) / 255;
            value |= static_cast<uint32_t>(mixed) << shift;
          }
        } else {
          // Elsewhere coverage is on/off at half: 128 or more takes the full ROP result, and less
          // leaves the pixel as it was.
          if (cover < 128) continue;
          value = (applyRop2(paint.rop2, paint.textPixel, dest) & mask) | (dest & ~mask);
        }
        painter.write(x, y, value);
      }
    }
  });
}

}  // namespace

// The step is dx[i] when given, else the font's advance; justification applies only without dx.
int layoutRun(RealizedFont& font, const TextRun& run, int* advances) {
  int total = 0;
  int breaksSeen = 0;
  uint8_t breakChar = font.metrics().tmBreakChar;
  for (int i = 0; i < run.count; ++i) {
    uint8_t code = run.text[i];
    int step = run.dx != nullptr ? run.dx[i] : font.advance(code);
    if (run.dx == nullptr && run.breakCount > 0 && code == breakChar) {
      // Spread the extra so that breakCount breaks receive breakExtra in all.
      long long before = static_cast<long long>(run.breakExtra) * breaksSeen / run.breakCount;
      long long after = static_cast<long long>(run.breakExtra) * (breaksSeen + 1) / run.breakCount;
      step += static_cast<int>(after - before);
      ++breaksSeen;
    }
    advances[i] = step;
    total += step;
  }
  return total;
}

void drawRun(RealizedFont& font, const TextTarget& target, const TextPaint& paint, int x, int baseline,
             const TextRun& run, const int* advances, TextDecoration decoration, const RECT* opaqueRect,
             const RECT* clipRect) {
  Painter painter(target, clipRect);
  const TEXTMETRICA& tm = font.metrics();
  int width = 0;
  for (int i = 0; i < run.count; ++i) width += advances[i];
  // Advances can sum to a negative width, so min and max order the span used for the background
  // box and the lines.
  int left = std::min(x, x + width);
  int right = std::max(x, x + width);

  // opaqueRect wins over paint.opaque, whose box runs from ascent above to descent below the
  // baseline; filling first puts the glyphs on top.
  if (opaqueRect != nullptr) {
    fillBox(painter, boxOf(*opaqueRect), paint.backPixel);
  } else if (paint.opaque) {
    fillBox(painter, {left, baseline - static_cast<int>(tm.tmAscent), right, baseline + static_cast<int>(tm.tmDescent)},
            paint.backPixel);
  }

  int pen = x;
  for (int i = 0; i < run.count; ++i) {
    const Glyph& glyph = font.glyph(run.text[i]);
    // Zero-width glyphs draw nothing but still move the pen by their advance.
    if (glyph.width != 0) {
      Box box = {pen + glyph.left, baseline - glyph.top, pen + glyph.left + glyph.width,
                 baseline - glyph.top + glyph.height};
      blitGlyph(painter, font.coverage(glyph), box, paint, font.antialiased());
    }
    pen += advances[i];
  }

  // Lines cover the run's full span and follow the glyphs, so where they overlap a glyph the ROP
  // applies to that pixel twice.
  if (decoration.underline) {
    int top = baseline + font.underlineOffset();
    lineBox(painter, {left, top, right, top + font.underlineThickness()}, paint);
  }
  if (decoration.strikeOut) {
    int top = baseline + font.strikeOffset();
    lineBox(painter, {left, top, right, top + font.strikeThickness()}, paint);
  }
}

}  // namespace win::text
