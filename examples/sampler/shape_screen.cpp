// The shape screen: every shape with every verb and a few pens, modes and
// patterns. The shapes test compares it with its reference picture.
#include "Quickdraw.h"
#include "screens.h"

// One row per shape, one column per verb or pen, 40 x 36 pixels a cell:
// 320 x 216 pixels from the port's origin.
void drawShapeScreen() {
  static const Pattern kGray = {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
  static const Pattern kLtGray = {{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}};
  static const Pattern kBricks = {{0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08}};
  static const Pattern kWhite = {{0, 0, 0, 0, 0, 0, 0, 0}};
  // Row r and column c give the cell {r * 36 + 4, c * 40 + 4, r * 36 + 34, c * 40 + 36}; row 1,
  // column 2 is {40, 84, 70, 116}.
  const short kCell = 40, kRow = 36;
  enum Column { kFrame, kThick, kPaint, kErase, kInvert, kFill, kXor, kPatterned, kColumns };
  for (short row = 0; row < 6; ++row) {
    for (short column = 0; column < kColumns; ++column) {
      Rect cell{static_cast<short>(row * kRow + 4), static_cast<short>(column * kCell + 4),
                static_cast<short>(row * kRow + kRow - 2), static_cast<short>(column * kCell + kCell - 4)};
      // Every cell first resets the pen and background, so the patXor mode, brick pattern or
      // larger pen set by the previous cell is not carried over, and erase uses a white
      // background.
      PenNormal();
      BackPat(&kWhite);
      // Columns that only change the pen (thick, xor, patterned) keep frame as their verb; the
      // others replace it.
      short verb = frame;
      switch (column) {
        case kFrame: break;
        case kThick: PenSize(3, 2); break;
        case kPaint: verb = paint; break;
        case kErase: {
          // Erase a shape out of a gray block.
          Rect block = cell;
          // The block is 2 pixels larger on each side, so a gray border stays visible around the
          // erased shape.
          InsetRec(&block, -2, -2);
          FillRec(&block, &kGray);
          verb = erase;
          break;
        }
        case kInvert: {
          Rect half = cell;
          // The left half is painted first so the inversion shows over both black and white.
          half.right = static_cast<short>((cell.left + cell.right) / 2);
          PaintRect(&half);
          verb = invert;
          break;
        }
        case kFill: verb = fill; break;
        case kXor: {
          Rect half = cell;
          // The top half is painted first; in patXor mode the thick frame flips pixels over both
          // halves.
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
            // Only the fill column reaches the default case, and it always uses the light-gray
            // pattern.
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
          // The pen state is saved before recording and restored after ClosePoly, so the size,
          // pattern and mode chosen for this column are in force when the polygon is drawn.
          GetPenState(&saved);
          PolyHandle poly = OpenPoly();
          // Vertices: bottom left, apex, bottom right, then a crossbar 10 pixels below the top,
          // and back to the bottom left to close the outline.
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
        // The line row ignores the verb; each column draws the same strokes with whatever pen that
        // column set up.
        default:
          // Lines: a fan from the top left corner, and straight lines.
          MoveT(cell.left, cell.top);
          LineT(cell.right, static_cast<short>(cell.top + 8));
          MoveT(cell.left, cell.top);
          LineT(static_cast<short>(cell.left + 12), cell.bottom);
          MoveT(cell.left, static_cast<short>(cell.bottom - 4));
          LineT(static_cast<short>(cell.right - 6), static_cast<short>(cell.bottom - 4));
          MoveT(static_cast<short>(cell.right - 6), cell.top);
          // A relative stroke 16 pixels straight down from the point the MoveT just above set.
          Line(0, 16);
          break;
      }
    }
  }
  // Leaves the pen normal, as the last cell set a brick pattern and a 5 x 4 pen.
  PenNormal();
}
