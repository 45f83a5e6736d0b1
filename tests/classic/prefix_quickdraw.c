/* A QuickDraw program as the classic environments built it: it includes no
   Toolbox header (the prefix brings MacHeaders.h), calls QuickDraw under
   its Toolbox names and draws through the library's own qd. */
#include "classic_check.h"

/* A nonzero pixel counts as black. */
static Boolean Black(short h, short v) { return GetPixel(h, v); }

int main(void) {
  Rect r, inner, both;
  Point pt;
  RgnHandle a, b;
  GrafPtr port;

  InitGraf(&qd.thePort);
  InitFonts();
  GetPort(&port);
  CHECK(port != nil && port == qd.thePort);
  CHECK(qd.screenBits.bounds.right > qd.screenBits.bounds.left);
  CHECK(qd.black.pat[0] == 0xFF && qd.white.pat[0] == 0 && qd.gray.pat[0] == 0xAA);

  SetRect(&r, 10, 10, 30, 20);
  CHECK(r.left == 10 && r.top == 10 && r.right == 30 && r.bottom == 20);
  EraseRect(&qd.screenBits.bounds);
  FrameRect(&r);
  /* FrameRect stays inside the rectangle: the pixel at (29,19) is drawn and (30,20) lies outside. */
  CHECK(Black(10, 10) && Black(29, 19) && !Black(15, 15) && !Black(30, 20));
  inner = r;
  InsetRect(&inner, 2, 2);
  PaintRect(&inner);
  CHECK(Black(15, 15) && !Black(11, 11));
  FillRect(&inner, &qd.white);
  CHECK(!Black(15, 15));
  InvertRect(&inner);
  CHECK(Black(15, 15));

  MoveTo(40, 10);
  LineTo(49, 10);
  GetPen(&pt);
  CHECK(pt.h == 49 && pt.v == 10);
  /* The line includes its end pixel at 49, where the pen stops. */
  CHECK(Black(40, 10) && Black(49, 10) && !Black(50, 10));

  OffsetRect(&inner, 100, 0);
  UnionRect(&r, &inner, &both);
  /* inner is 12..28 after the inset and 112..128 after the offset, so the union reaches 128. */
  CHECK(both.left == 10 && both.right == 128);
  SetPt(&pt, 112, 15);
  CHECK(PtInRect(pt, &inner) && !PtInRect(pt, &r) && !EqualRect(&r, &inner));

  a = NewRgn();
  b = NewRgn();
  SetRectRgn(a, 60, 30, 70, 40);
  CopyRgn(a, b);
  CHECK(EqualRgn(a, b));
  OffsetRgn(b, 5, 0);
  UnionRgn(a, b, b);
  InsetRgn(b, 1, 1);
  /* a spans 60..70 and b 65..75. Their union is 60..75, and inset by 1 it becomes 61..74. */
  CHECK((**b).rgnBBox.left == 61 && (**b).rgnBBox.right == 74);
  XorRgn(a, b, b);
  PaintRgn(a);
  CHECK(Black(60, 30) && Black(69, 39) && !Black(70, 40));
  InvertRgn(a);
  CHECK(!Black(60, 30));
  /* After InvertRgn left a white, filling it with black restores the checked pixel. */
  FillRgn(a, &qd.black);
  FrameRgn(b);
  CHECK(Black(60, 30));
  DisposeRgn(a);
  DisposRgn(b);

  TextFont(systemFont);
  MoveTo(10, 60);
  DrawText("Toolbox", 0, 7);
  DrawString("\pnames");
  GetPen(&pt);
  /* The pen has advanced past both the text and the string, so it lies beyond 10 plus the first
     width. */
  CHECK(pt.h > 10 + TextWidth("Toolbox", 0, 7));

  return 0;
}
