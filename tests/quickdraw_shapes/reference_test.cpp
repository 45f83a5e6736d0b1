// Every shape with every verb and a few pens, modes and patterns on one
// surface, compared with the committed reference picture. After an intended
// change, regenerate it with:
//   TBX_UPDATE_REFERENCE=1 build/test_quickdraw_shapes --gtest_filter='Reference.*'
#include <cstdlib>
#include <vector>

#include "quickdraw/qd_fixture.h"

namespace {

// Draws the sampler into the current port: one row per shape, one column
// per verb or pen, 40 x 36 pixels a cell. Uses only the Toolbox calls, so
// the sample application can run it as it is.
void drawShapeSampler() {
  static const Pattern kGray = {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
  static const Pattern kLtGray = {{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}};
  static const Pattern kBricks = {{0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08}};
  static const Pattern kWhite = {{0, 0, 0, 0, 0, 0, 0, 0}};
  const short kCell = 40, kRow = 36;
  enum Column { kFrame, kThick, kPaint, kErase, kInvert, kFill, kXor, kPatterned, kColumns };
  for (short row = 0; row < 6; ++row) {
    for (short column = 0; column < kColumns; ++column) {
      Rect cell{static_cast<short>(row * kRow + 4), static_cast<short>(column * kCell + 4),
                static_cast<short>(row * kRow + kRow - 2), static_cast<short>(column * kCell + kCell - 4)};
      PenNormal();
      BackPat(&kWhite);
      short verb = frame;
      switch (column) {
        case kFrame: break;
        case kThick: PenSize(3, 2); break;
        case kPaint: verb = paint; break;
        case kErase: {
          // Erase a shape out of a gray block.
          Rect block = cell;
          InsetRec(&block, -2, -2);
          FillRec(&block, &kGray);
          verb = erase;
          break;
        }
        case kInvert: {
          Rect half = cell;
          half.right = static_cast<short>((cell.left + cell.right) / 2);
          PaintRect(&half);
          verb = invert;
          break;
        }
        case kFill: verb = fill; break;
        case kXor: {
          Rect half = cell;
          half.bottom = static_cast<short>((cell.top + cell.bottom) / 2);
          PaintRect(&half);
          PenMode(patXor);
          PenSize(4, 5);
          break;
        }
        case kPatterned:
          PenPat(&kBricks);
          PenSize(5, 4);
          break;
        default: break;
      }
      switch (row) {
        case 0:
          switch (verb) {
            case frame: FrameRec(&cell); break;
            case paint: PaintRect(&cell); break;
            case erase: EraseRect(&cell); break;
            case invert: InvertRec(&cell); break;
            default: FillRec(&cell, &kLtGray); break;
          }
          break;
        case 1:
          switch (verb) {
            case frame: FrameOval(&cell); break;
            case paint: PaintOval(&cell); break;
            case erase: EraseOval(&cell); break;
            case invert: InvertOval(&cell); break;
            default: FillOval(&cell, &kLtGray); break;
          }
          break;
        case 2:
          switch (verb) {
            case frame: FrameRoundRect(&cell, 14, 10); break;
            case paint: PaintRoundRect(&cell, 14, 10); break;
            case erase: EraseRoundRect(&cell, 14, 10); break;
            case invert: InvertRoundRect(&cell, 14, 10); break;
            default: FillRoundRect(&cell, 14, 10, &kLtGray); break;
          }
          break;
        case 3:
          switch (verb) {
            case frame: FrameArc(&cell, 30, 240); break;
            case paint: PaintArc(&cell, 30, 240); break;
            case erase: EraseArc(&cell, 30, 240); break;
            case invert: PaintArc(&cell, -60, 100); break;
            default: FillArc(&cell, 30, 240, &kLtGray); break;
          }
          break;
        case 4: {
          PenState saved;
          GetPenState(&saved);
          PolyHandle poly = OpenPoly();
          MoveT(cell.left, cell.bottom);
          LineT(static_cast<short>((cell.left + cell.right) / 2), cell.top);
          LineT(cell.right, cell.bottom);
          LineT(static_cast<short>(cell.left + 4), static_cast<short>(cell.top + 10));
          LineT(static_cast<short>(cell.right - 4), static_cast<short>(cell.top + 10));
          LineT(cell.left, cell.bottom);
          ClosePoly();
          SetPenState(&saved);
          switch (verb) {
            case frame: FramePoly(poly); break;
            case paint: PaintPoly(poly); break;
            case erase: ErasePoly(poly); break;
            case invert: InvertPoly(poly); break;
            default: FillPoly(poly, &kLtGray); break;
          }
          KillPoly(poly);
          break;
        }
        default:
          // Lines: a fan from the top left corner, and straight lines.
          MoveT(cell.left, cell.top);
          LineT(cell.right, static_cast<short>(cell.top + 8));
          MoveT(cell.left, cell.top);
          LineT(static_cast<short>(cell.left + 12), cell.bottom);
          MoveT(cell.left, static_cast<short>(cell.bottom - 4));
          LineT(static_cast<short>(cell.right - 6), static_cast<short>(cell.bottom - 4));
          MoveT(static_cast<short>(cell.right - 6), cell.top);
          Line(0, 16);
          break;
      }
    }
  }
  PenNormal();
}

constexpr int kSamplerWidth = 320, kSamplerHeight = 216;

TEST(Reference, ShapeSampler) {
  // QuickDraw keeps the address of thePort until the next InitGraf.
  static GrafPtr thePort = nullptr;
  InitGraf(&thePort);
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{40, kSamplerWidth, -kSamplerHeight, 1, 32, BI_RGB, 0, 2800, 2800, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  PatBlt(dc, 0, 0, kSamplerWidth, kSamplerHeight, WHITENESS);
  CGrafPort port{};
  ASSERT_EQ(OpenPortForHDC(&port, dc), 1);
  port.portRect = Rect{0, 0, kSamplerHeight, kSamplerWidth};
  SetPort(reinterpret_cast<GrafPtr>(&port));
  drawShapeSampler();

  std::string path = std::string(TBX_SOURCE_DIR) + "/tests/quickdraw_shapes/reference/shapes.png";
  const char* update = std::getenv("TBX_UPDATE_REFERENCE");
  if (update != nullptr && update[0] == '1') {
    EXPECT_TRUE(win::gdi::saveSurfacePng(dc, path.c_str()));
  } else {
    std::vector<COLORREF> expected;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(win::gdi::loadPng(path.c_str(), expected, width, height))
        << path << " is missing; TBX_UPDATE_REFERENCE=1 writes it";
    ASSERT_EQ(width, kSamplerWidth);
    ASSERT_EQ(height, kSamplerHeight);
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if ((win::gdi::surfacePixel(dc, x, y) & 0xFFFFFF) != (expected[y * width + x] & 0xFFFFFF)) {
          if (differing++ == 0) firstX = x, firstY = y;
        }
    EXPECT_EQ(differing, 0) << "first difference at " << firstX << "," << firstY
                            << "; save the new picture with TBX_UPDATE_REFERENCE=1 if intended";
  }
  CloseCPort(&port);
  tbx::quickdrawRelease();
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace
