/*
 * Reference pixels of the Windows GDI for the stand-in's tests. Each case is
 * a small drawing script replayed into a fresh white 32-bit DIB section; the
 * output line holds the case name, the script and, for every colour other
 * than white, the runs of pixels of that colour. regenerate.sh builds this
 * with the MinGW cross-compiler and runs it under Wine; the test replays the
 * same scripts on the stand-in, so only this file decides what is covered.
 *
 * Script words (numbers as C literals, colours 0xRRGGBB, ops split by ';'):
 *   canvas W H              fresh white W x H canvas (first op of a case)
 *   pen STYLE WIDTH COLOUR  CreatePen;  brush COLOUR  CreateSolidBrush
 *   nullbrush               the stock NULL_BRUSH
 *   patbrush R0 .. R7       8x8 monochrome pattern brush, MSB leftmost
 *   textcolor C, bkcolor C, bkmode M, fillmode M, rop2 R
 *   rect|ellipse L T R B, roundrect L T R B W H
 *   arc|pie|chord L T R B XS YS XE YE
 *   polygon|polyline X Y ..., moveto X Y, lineto X Y
 *   rectrgn|ellrgn L T R B, rrrgn L T R B W H, polyrgn MODE X Y ...
 *   fillrgn (current brush), paintrgn, framergn W H (current brush)
 *   fillrect L T R B COLOUR
 *   monosrc W H ROW ...     monochrome source bitmap, rows MSB leftmost
 *   bitblt X Y W H SX SY ROP, patblt X Y W H ROP
 */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The most numbers one op may carry. runScript fails the whole case at the next number rather than
   write past args. */
#define MAX_ARGS 64

/* Everything one case draws with. Members are null until made, which releaseCanvas relies on. pen,
   brush and region are owned here and replaced one at a time, and source holds the monochrome
   bitmap that bitblt copies from. */
typedef struct {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ oldBitmap;
  DWORD *bits;
  int width, height;
  HPEN pen;
  HBRUSH brush;
  HRGN region;
  HDC source;
  HBITMAP sourceBitmap;
  HGDIOBJ oldSourceBitmap;
} Canvas;

/* Scripts write colours as 0xRRGGBB, but RGB() puts red in the low byte, so the bytes are split
   apart: 0x0000ff becomes RGB(0, 0, 255), blue. The 32-bit DIB stores a pixel as 0x00RRGGBB, so
   printPixels reads colours back in the same notation. */
static COLORREF colour(long rgb) {
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

/* Stock objects are selected first so that the owned pen, brush and bitmap are out of their DCs
   before they are deleted. Zeroing at the end makes a second call, or makeCanvas on a fresh
   Canvas, do nothing. */
static void releaseCanvas(Canvas *c) {
  if (c->source) {
    SelectObject(c->source, c->oldSourceBitmap);
    DeleteObject(c->sourceBitmap);
    DeleteDC(c->source);
  }
  if (c->dc) {
    SelectObject(c->dc, GetStockObject(BLACK_PEN));
    SelectObject(c->dc, GetStockObject(WHITE_BRUSH));
    SelectObject(c->dc, c->oldBitmap);
    DeleteObject(c->bitmap);
    DeleteDC(c->dc);
  }
  if (c->pen) DeleteObject(c->pen);
  if (c->brush) DeleteObject(c->brush);
  if (c->region) DeleteObject(c->region);
  memset(c, 0, sizeof *c);
}

/* A canvas op throws away every earlier object, so pen, brush, region and source all start over.
   The negative height makes the DIB top-down, so bits[y * width + x] is row y from the top, and 32
   bits per pixel leaves no row padding. */
static int makeCanvas(Canvas *c, int w, int h) {
  BITMAPINFO info;
  void *bits = NULL;
  releaseCanvas(c);
  memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  c->dc = CreateCompatibleDC(NULL);
  c->bitmap = CreateDIBSection(c->dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
  if (!c->dc || !c->bitmap) return 0;
  c->oldBitmap = SelectObject(c->dc, c->bitmap);
  c->bits = bits;
  c->width = w;
  c->height = h;
  /* The canvas starts white because printPixels skips white. */
  PatBlt(c->dc, 0, 0, w, h, WHITENESS);
  return 1;
}

/* The new pen is selected before the old one is deleted, so the pen being deleted is never the one
   selected into the DC. */
static void replacePen(Canvas *c, HPEN pen) {
  SelectObject(c->dc, pen);
  if (c->pen) DeleteObject(c->pen);
  c->pen = pen;
}

static void replaceBrush(Canvas *c, HBRUSH brush) {
  SelectObject(c->dc, brush);
  if (c->brush) DeleteObject(c->brush);
  c->brush = brush;
}

/* Regions are never selected into the DC, so the old one can simply be deleted. */
static void replaceRegion(Canvas *c, HRGN region) {
  if (c->region) DeleteObject(c->region);
  c->region = region;
}

/* Rows of a CreateBitmap bitmap are word-aligned, so the stride is rounded up to 2 bytes: width 8
   or 16 gives 2, width 17 gives 4. Pixel x takes bit w-1-x of its row number, so for w = 8 the row
   0x33 reads 00110011 from the left. */
static HBITMAP monoBitmap(int w, int h, const long *rows) {
  int stride = ((w + 15) / 16) * 2, x, y;
  unsigned char *data = calloc((size_t)(stride * h), 1);
  HBITMAP b;
  for (y = 0; y < h; ++y)
    for (x = 0; x < w; ++x)
      if ((rows[y] >> (w - 1 - x)) & 1) data[y * stride + x / 8] |= (unsigned char)(0x80 >> (x % 8));
  b = CreateBitmap(w, h, 1, 1, data);
  free(data);
  return b;
}

/* Pairs up n numbers into n/2 points, ignoring any odd number left at the end. It allocates one
   extra slot, so n = 0 still gets a buffer. */
static POINT *points(const long *a, int n) {
  POINT *p = malloc(sizeof(POINT) * (size_t)(n / 2 + 1));
  int i;
  for (i = 0; i < n / 2; ++i) {
    p[i].x = a[2 * i];
    p[i].y = a[2 * i + 1];
  }
  return p;
}

/* Runs one op; 0 when it is not understood. */
static int runOp(Canvas *c, const char *op, const long *a, int n) {
  if (!strcmp(op, "canvas") && n == 2) return makeCanvas(c, a[0], a[1]);
  if (!c->dc) return 0;
  if (!strcmp(op, "pen") && n == 3) {
    replacePen(c, CreatePen(a[0], a[1], colour(a[2])));
  } else if (!strcmp(op, "brush") && n == 1) {
    replaceBrush(c, CreateSolidBrush(colour(a[0])));
  } else if (!strcmp(op, "nullbrush") && n == 0) {
    SelectObject(c->dc, GetStockObject(NULL_BRUSH));
    if (c->brush) DeleteObject(c->brush);
    c->brush = NULL;
  } else if (!strcmp(op, "patbrush") && n == 8) {
    HBITMAP b = monoBitmap(8, 8, a);
    replaceBrush(c, CreatePatternBrush(b));
    DeleteObject(b);
  } else if (!strcmp(op, "textcolor") && n == 1) {
    SetTextColor(c->dc, colour(a[0]));
  } else if (!strcmp(op, "bkcolor") && n == 1) {
    SetBkColor(c->dc, colour(a[0]));
  } else if (!strcmp(op, "bkmode") && n == 1) {
    SetBkMode(c->dc, a[0]);
  } else if (!strcmp(op, "fillmode") && n == 1) {
    SetPolyFillMode(c->dc, a[0]);
  } else if (!strcmp(op, "rop2") && n == 1) {
    SetROP2(c->dc, a[0]);
  } else if (!strcmp(op, "rect") && n == 4) {
    Rectangle(c->dc, a[0], a[1], a[2], a[3]);
  } else if (!strcmp(op, "ellipse") && n == 4) {
    Ellipse(c->dc, a[0], a[1], a[2], a[3]);
  } else if (!strcmp(op, "roundrect") && n == 6) {
    RoundRect(c->dc, a[0], a[1], a[2], a[3], a[4], a[5]);
  } else if (!strcmp(op, "arc") && n == 8) {
    Arc(c->dc, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
  } else if (!strcmp(op, "pie") && n == 8) {
    Pie(c->dc, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
  } else if (!strcmp(op, "chord") && n == 8) {
    Chord(c->dc, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
  } else if ((!strcmp(op, "polygon") || !strcmp(op, "polyline")) && n >= 4 && n % 2 == 0) {
    POINT *p = points(a, n);
    /* "polygon" has 'g' at index 4 where "polyline" has 'l'. */
    if (op[4] == 'g')
      Polygon(c->dc, p, n / 2);
    else
      Polyline(c->dc, p, n / 2);
    free(p);
  } else if (!strcmp(op, "moveto") && n == 2) {
    MoveToEx(c->dc, a[0], a[1], NULL);
  } else if (!strcmp(op, "lineto") && n == 2) {
    LineTo(c->dc, a[0], a[1]);
  } else if (!strcmp(op, "rectrgn") && n == 4) {
    replaceRegion(c, CreateRectRgn(a[0], a[1], a[2], a[3]));
  } else if (!strcmp(op, "ellrgn") && n == 4) {
    replaceRegion(c, CreateEllipticRgn(a[0], a[1], a[2], a[3]));
  } else if (!strcmp(op, "rrrgn") && n == 6) {
    replaceRegion(c, CreateRoundRectRgn(a[0], a[1], a[2], a[3], a[4], a[5]));
  } else if (!strcmp(op, "polyrgn") && n >= 5 && n % 2 == 1) {
    POINT *p = points(a + 1, n - 1);
    replaceRegion(c, CreatePolygonRgn(p, (n - 1) / 2, a[0]));
    free(p);
  } else if (!strcmp(op, "fillrgn") && n == 0 && c->region && c->brush) {
    FillRgn(c->dc, c->region, c->brush);
  } else if (!strcmp(op, "paintrgn") && n == 0 && c->region) {
    PaintRgn(c->dc, c->region);
  } else if (!strcmp(op, "framergn") && n == 2 && c->region && c->brush) {
    FrameRgn(c->dc, c->region, c->brush, a[0], a[1]);
  } else if (!strcmp(op, "fillrect") && n == 5) {
    RECT r;
    /* A temporary brush, so fillrect leaves the current brush alone. */
    HBRUSH b = CreateSolidBrush(colour(a[4]));
    SetRect(&r, a[0], a[1], a[2], a[3]);
    FillRect(c->dc, &r, b);
    DeleteObject(b);
  } else if (!strcmp(op, "monosrc") && n >= 3 && n == 2 + a[1]) {
    /* A second monosrc replaces the first source entirely. */
    if (c->source) {
      SelectObject(c->source, c->oldSourceBitmap);
      DeleteObject(c->sourceBitmap);
      DeleteDC(c->source);
    }
    c->source = CreateCompatibleDC(c->dc);
    c->sourceBitmap = monoBitmap(a[0], a[1], a + 2);
    c->oldSourceBitmap = SelectObject(c->source, c->sourceBitmap);
  } else if (!strcmp(op, "bitblt") && n == 7 && c->source) {
    /* The whole 32-bit raster code from the script is passed through unchanged. */
    BitBlt(c->dc, a[0], a[1], a[2], a[3], c->source, a[4], a[5], (DWORD)a[6]);
  } else if (!strcmp(op, "patblt") && n == 5) {
    PatBlt(c->dc, a[0], a[1], a[2], a[3], (DWORD)a[4]);
  } else {
    return 0;
  }
  return 1;
}

/* The script is copied because strtok_r writes into its input, and a script that does not fit
   fails the case. Ops split at ';' and words at ' ', so the space after each ';' is skipped, and
   an op that is only spaces is passed over. */
static int runScript(Canvas *c, const char *script) {
  char buffer[4096], *op, *save = NULL;
  if (strlen(script) >= sizeof buffer) return 0;
  strcpy(buffer, script);
  for (op = strtok_r(buffer, ";", &save); op; op = strtok_r(NULL, ";", &save)) {
    char *word, *inner = NULL, *name;
    long args[MAX_ARGS];
    int n = 0;
    name = strtok_r(op, " ", &inner);
    if (!name) continue;
    while ((word = strtok_r(NULL, " ", &inner)) != NULL) {
      if (n == MAX_ARGS) return 0;
      /* With base 0, 0x gives hex, other numbers are decimal, and a leading 0 alone would make the
         number octal. */
      args[n++] = strtol(word, NULL, 0);
    }
    if (!runOp(c, name, args, n)) {
      fprintf(stderr, "bad op '%s' in: %s\n", name, script);
      return 0;
    }
  }
  /* GDI may batch drawing calls, so the queue is flushed before printPixels reads the DIB memory
     directly. */
  GdiFlush();
  /* A script that never made a canvas counts as failed. */
  return c->dc != NULL;
}

/* Every colour but white, in order of first appearance: "RRGGBB=y:x+n,...". */
static void printPixels(FILE *out, const Canvas *c) {
  /* At most 64 non-white colours are recorded; any colour beyond that is not printed at all. */
  DWORD seen[64];
  int colours = 0, i, x, y;
  for (y = 0; y < c->height; ++y)
    for (x = 0; x < c->width; ++x) {
      /* The top byte of a 32-bit DIB pixel is not a colour, so it is masked off before comparing. */
      DWORD v = c->bits[y * c->width + x] & 0xFFFFFF;
      if (v == 0xFFFFFF) continue;
      /* A linear search: i stops at the colour's index, or at colours when the colour is new. */
      for (i = 0; i < colours && seen[i] != v; ++i) {
      }
      if (i == colours && colours < 64) seen[colours++] = v;
    }
  for (i = 0; i < colours; ++i) {
    const char *sep = "";
    fprintf(out, " %06lx=", (unsigned long)seen[i]);
    for (y = 0; y < c->height; ++y)
      for (x = 0; x < c->width;) {
        int start = x;
        while (x < c->width && (c->bits[y * c->width + x] & 0xFFFFFF) == seen[i]) ++x;
        if (x > start) {
          fprintf(out, "%s%d:%d+%d", sep, y, start, x - start);
          sep = ",";
        } else {
          ++x;
        }
      }
  }
}

/* ---- The cases ---------------------------------------------------------- */

static FILE *gOut;
/* The count of cases whose script failed. Those cases print no line, and main exits with 1 if
   there are any. */
static int gFailures;

static void emit(const char *name, const char *script) {
  /* Zeroed because makeCanvas starts by calling releaseCanvas, which reads these members. */
  Canvas c;
  memset(&c, 0, sizeof c);
  if (!runScript(&c, script)) {
    ++gFailures;
    releaseCanvas(&c);
    return;
  }
  /* The line is "name | script |" followed by the colour runs. */
  fprintf(gOut, "%s | %s |", name, script);
  printPixels(gOut, &c);
  fputc('\n', gOut);
  releaseCanvas(&c);
}

/* Pen style 0 is PS_SOLID and 5 is PS_NULL. Both use a blue pen and a green brush, so outline and
   fill show up as separate colours in the output. */
#define PEN "pen 0 1 0x0000ff; brush 0x00ff00"
#define NULLPEN "pen 5 1 0x0000ff; brush 0x00ff00"

/* Inner box sizes, including single pixels, 2 x 2, and one-pixel-thin strips in both directions. */
static const int kSizes[][2] = {{1, 1}, {2, 2}, {3, 5}, {7, 7}, {20, 13}, {100, 41}, {6, 1}, {1, 6}};

/* Each shape sits at (2, 2) to (w + 2, h + 2) on a canvas 4 larger each way, leaving a margin of
   2. For example, rect 3 x 5 with a pen is "canvas 7 9; PEN; rect 2 2 5 7". Round rects get a 6 x
   4 corner ellipse. In total 3 shapes x 8 sizes x 2 pens make 48 cases. */
static void boxShapes(void) {
  static const char *const kShapes[] = {"rect", "ellipse", "roundrect"};
  char name[64], script[512];
  size_t s, i;
  int pen;
  for (s = 0; s < 3; ++s)
    for (i = 0; i < sizeof kSizes / sizeof kSizes[0]; ++i)
      for (pen = 0; pen < 2; ++pen) {
        int w = kSizes[i][0], h = kSizes[i][1];
        snprintf(name, sizeof name, "%s_%dx%d_%s", kShapes[s], w, h, pen ? "pen" : "nullpen");
        snprintf(script, sizeof script, "canvas %d %d; %s; %s 2 2 %d %d%s", w + 4, h + 4,
                 pen ? PEN : NULLPEN, kShapes[s], w + 2, h + 2, s == 2 ? " 6 4" : "");
        emit(name, script);
      }
  /* Reversed corners are the same box. */
  emit("rect_reversed_pen", "canvas 14 12; " PEN "; rect 11 9 2 2");
  emit("ellipse_reversed_pen", "canvas 14 12; " PEN "; ellipse 11 9 2 2");
  /* Discs: the shape of round joins and ends of wide pens. */
  for (i = 3; i <= 16; ++i) {
    /* With a null pen only the brush fills the disc, from 3 to 16 pixels across. */
    snprintf(name, sizeof name, "disc_%d", (int)i);
    snprintf(script, sizeof script, "canvas %d %d; " NULLPEN "; ellipse 2 2 %d %d", (int)i + 4,
             (int)i + 4, (int)i + 2, (int)i + 2);
    emit(name, script);
  }
  /* Wider pens, centred on the outline and kept inside by PS_INSIDEFRAME,
     with round corners. */
  for (i = 2; i <= 9; ++i) {
    /* Pen style 0 next to style 6, PS_INSIDEFRAME, for widths 2 to 9 on the same 14 x 12 box. */
    snprintf(name, sizeof name, "widerect_%d", (int)i);
    snprintf(script, sizeof script, "canvas 30 30; pen 0 %d 0x0000ff; brush 0x00ff00; rect 8 8 22 20", (int)i);
    emit(name, script);
    snprintf(name, sizeof name, "widerect_insideframe_%d", (int)i);
    snprintf(script, sizeof script, "canvas 30 30; pen 6 %d 0x0000ff; brush 0x00ff00; rect 8 8 22 20", (int)i);
    emit(name, script);
  }
  emit("rect_pen3", "canvas 20 20; pen 0 3 0x0000ff; brush 0x00ff00; rect 4 4 15 14");
  emit("ellipse_pen3", "canvas 24 24; pen 0 3 0x0000ff; brush 0x00ff00; ellipse 4 4 19 17");
  emit("rect_insideframe3", "canvas 20 20; pen 6 3 0x0000ff; brush 0x00ff00; rect 4 4 15 14");
}

static void roundRects(void) {
  /* Corner sizes run from none at all to larger than the 20 x 13 box itself, as in 30 x 30, 40 x 5
     and 5 x 40. */
  static const int kCorners[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 6}, {7, 5},
                                    {10, 10}, {20, 13}, {30, 30}, {40, 5}, {5, 40}};
  char name[64], script[512];
  size_t i;
  int pen;
  for (i = 0; i < sizeof kCorners / sizeof kCorners[0]; ++i)
    for (pen = 0; pen < 2; ++pen) {
      int ew = kCorners[i][0], eh = kCorners[i][1];
      snprintf(name, sizeof name, "roundrect_20x13_corner%dx%d_%s", ew, eh, pen ? "pen" : "nullpen");
      snprintf(script, sizeof script, "canvas 24 17; %s; roundrect 2 2 22 15 %d %d",
               pen ? PEN : NULLPEN, ew, eh);
      emit(name, script);
    }
}

static void arcs(void) {
  /* Start and end points around a 20 x 15 box at (2, 2); the centre is (12, 9.5). */
  static const struct {
    const char *name;
    /* Each entry holds the start and end points of the two radial lines. "full" repeats the same
       point for both, and "steep" puts both far outside the canvas. */
    int xs, ys, xe, ye;
  } kEnds[] = {
      {"quarter", 30, 9, 12, 0},   {"half", 12, 0, 12, 20},    {"full", 30, 9, 30, 9},
      {"diagonal", 25, 1, 1, 20},  {"wrap", 1, 20, 25, 1},     {"inside", 14, 8, 10, 12},
      {"steep", 13, -40, 11, 60},  {"threequarter", 30, 9, 12, 20},
      {"lowerquarter", 12, 20, 30, 9},
  };
  static const char *const kKinds[] = {"arc", "pie", "chord"};
  char name[96], script[512];
  size_t k, i;
  int pen;
  for (k = 0; k < 3; ++k)
    for (i = 0; i < sizeof kEnds / sizeof kEnds[0]; ++i)
      for (pen = 0; pen < (k == 0 ? 1 : 2); ++pen) {
        snprintf(name, sizeof name, "%s_%s_%s", kKinds[k], kEnds[i].name, pen ? "nullpen" : "pen");
        snprintf(script, sizeof script, "canvas 24 19; %s; %s 2 2 22 17 %d %d %d %d",
                 pen ? NULLPEN : PEN, kKinds[k], kEnds[i].xs, kEnds[i].ys, kEnds[i].xe,
                 kEnds[i].ye);
        emit(name, script);
      }
  /* The same three kinds on a small 7 x 7 box. */
  emit("arc_7x7_half", "canvas 11 11; " PEN "; arc 2 2 9 9 9 5 2 5");
  emit("pie_7x7_quarter", "canvas 11 11; " PEN "; pie 2 2 9 9 9 5 5 2");
  emit("chord_7x7_half", "canvas 11 11; " PEN "; chord 2 2 9 9 5 9 5 2");
}

static void polygons(void) {
  static const char *const kStar = "15 2 23 27 2 11 28 11 7 27";
  static const char *const kConcave = "2 2 20 2 20 18 14 18 14 8 8 8 8 18 2 18";
  static const char *const kTriangle = "3 3 25 9 9 22";
  char script[512];
  int mode;
  /* Modes 1 and 2 are ALTERNATE and WINDING. The star's edges cross, so the two modes can fill its
     middle differently. */
  for (mode = 1; mode <= 2; ++mode) {
    const char *m = mode == 1 ? "alternate" : "winding";
    char name[64];
    snprintf(name, sizeof name, "polygon_star_%s_pen", m);
    snprintf(script, sizeof script, "canvas 31 31; " PEN "; fillmode %d; polygon %s", mode, kStar);
    emit(name, script);
    snprintf(name, sizeof name, "polygon_star_%s_nullpen", m);
    snprintf(script, sizeof script, "canvas 31 31; " NULLPEN "; fillmode %d; polygon %s", mode, kStar);
    emit(name, script);
    snprintf(name, sizeof name, "polygon_concave_%s_pen", m);
    snprintf(script, sizeof script, "canvas 23 21; " PEN "; fillmode %d; polygon %s", mode, kConcave);
    emit(name, script);
  }
  snprintf(script, sizeof script, "canvas 28 25; " PEN "; polygon %s", kTriangle);
  emit("polygon_triangle_pen", script);
  snprintf(script, sizeof script, "canvas 28 25; " NULLPEN "; polygon %s", kTriangle);
  emit("polygon_triangle_nullpen", script);
  emit("polyline_zigzag", "canvas 30 20; " PEN "; polyline 2 2 10 15 18 3 27 17 27 5");
  emit("polyline_nullpen", "canvas 30 20; " NULLPEN "; polyline 2 2 10 15 18 3 27 17 27 5");
}

static void lines(void) {
  /* Every line starts at (16, 16). The ends circle it in both directions, and {16, 16} makes a
     line of zero length. */
  static const int kEnds[][2] = {{26, 16}, {26, 20}, {26, 26}, {20, 26}, {16, 26}, {12, 26},
                                 {6, 26},  {6, 20},  {6, 16},  {6, 12},  {6, 6},   {12, 6},
                                 {16, 6},  {20, 6},  {26, 6},  {26, 12}, {29, 17}, {15, 29},
                                 {3, 15},  {17, 3},  {16, 16},
                                 /* Ends whose lines pass halfway between two pixels. */
                                 {20, 17}, {20, 15}, {12, 17}, {12, 15}, {17, 20}, {15, 20},
                                 {17, 12}, {15, 12}, {22, 19}, {22, 13}, {10, 19}, {10, 13},
                                 {19, 22}, {13, 22}, {19, 10}, {13, 10}};
  char name[64], script[256];
  size_t i;
  for (i = 0; i < sizeof kEnds / sizeof kEnds[0]; ++i) {
    snprintf(name, sizeof name, "line_to_%d_%d", kEnds[i][0], kEnds[i][1]);
    snprintf(script, sizeof script, "canvas 33 33; " PEN "; moveto 16 16; lineto %d %d",
             kEnds[i][0], kEnds[i][1]);
    emit(name, script);
  }
  /* A null pen should leave the canvas white. */
  emit("line_nullpen", "canvas 33 33; " NULLPEN "; moveto 16 16; lineto 26 20");
  emit("line_pen3", "canvas 33 33; pen 0 3 0x0000ff; moveto 6 8; lineto 26 20");
}

static void regions(void) {
  char name[64], script[512];
  size_t i;
  /* Wine's regions of ellipses under four pixels across are not stable
     from run to run, so the smallest sizes here are the degenerate ones. */
  static const int kRegionSizes[][2] = {{1, 1}, {2, 2}, {6, 1}, {1, 6}, {7, 7}, {12, 9}, {20, 13}, {100, 41}};
  for (i = 0; i < sizeof kRegionSizes / sizeof kRegionSizes[0]; ++i) {
    int w = kRegionSizes[i][0], h = kRegionSizes[i][1];
    snprintf(name, sizeof name, "ellrgn_%dx%d", w, h);
    snprintf(script, sizeof script, "canvas %d %d; brush 0x00ff00; ellrgn 2 2 %d %d; fillrgn",
             w + 4, h + 4, w + 2, h + 2);
    emit(name, script);
    snprintf(name, sizeof name, "rrrgn_%dx%d", w, h);
    snprintf(script, sizeof script, "canvas %d %d; brush 0x00ff00; rrrgn 2 2 %d %d 6 4; fillrgn",
             w + 4, h + 4, w + 2, h + 2);
    emit(name, script);
  }
  {
    static const int kCorners[][2] = {{2, 2}, {3, 3}, {7, 5}, {20, 13}, {30, 30}, {40, 5}};
    for (i = 0; i < sizeof kCorners / sizeof kCorners[0]; ++i) {
      snprintf(name, sizeof name, "rrrgn_20x13_corner%dx%d", kCorners[i][0], kCorners[i][1]);
      snprintf(script, sizeof script, "canvas 24 17; brush 0x00ff00; rrrgn 2 2 22 15 %d %d; fillrgn",
               kCorners[i][0], kCorners[i][1]);
      emit(name, script);
    }
  }
  /* The leading 1 or 2 in each polyrgn is the fill mode. fillrgn uses the owned brush, while
     paintrgn uses the one selected in the DC. */
  emit("polyrgn_star_alternate",
       "canvas 31 31; brush 0x00ff00; polyrgn 1 15 2 23 27 2 11 28 11 7 27; fillrgn");
  emit("polyrgn_star_winding",
       "canvas 31 31; brush 0x00ff00; polyrgn 2 15 2 23 27 2 11 28 11 7 27; paintrgn");
  emit("polyrgn_concave",
       "canvas 23 21; brush 0x00ff00; polyrgn 1 2 2 20 2 20 18 14 18 14 8 8 8 8 18 2 18; fillrgn");
  emit("polyrgn_slanted",
       "canvas 28 25; brush 0x00ff00; polyrgn 1 3 3 25 9 9 22; paintrgn");
  emit("rectrgn_paint", "canvas 12 12; brush 0x00ff00; rectrgn 2 3 9 10; paintrgn");
  {
    static const char *const kShapes[][2] = {
        {"ellipse", "ellrgn 2 2 22 15"},
        {"roundrect", "rrrgn 2 2 22 15 8 6"},
        {"star", "polyrgn 1 15 2 23 27 2 11 28 11 7 27"},
        {"rect", "rectrgn 2 2 22 15"},
    };
    /* Frame widths and heights for FrameRgn: 4 shapes x 2 frames make 8 cases. */
    static const int kFrames[][2] = {{1, 1}, {2, 3}};
    size_t f;
    for (i = 0; i < sizeof kShapes / sizeof kShapes[0]; ++i)
      for (f = 0; f < 2; ++f) {
        snprintf(name, sizeof name, "framergn_%s_%dx%d", kShapes[i][0], kFrames[f][0], kFrames[f][1]);
        snprintf(script, sizeof script, "canvas 31 31; brush 0x00ff00; %s; framergn %d %d",
                 kShapes[i][1], kFrames[f][0], kFrames[f][1]);
        emit(name, script);
      }
  }
}

/*
 * Raster operations. One row of eight pixels holds every operand
 * combination: pixel x has pattern bit x>>2, source bit (x>>1)&1 and
 * destination bit x&1, so with black and white operands the row spells
 * out the code's truth table.
 */
#define TRUTH_ROW                                                                       \
  "canvas 8 1; fillrect 0 0 8 1 0x000000; fillrect 1 0 2 1 0xffffff; fillrect 3 0 4 1 " \
  "0xffffff; fillrect 5 0 6 1 0xffffff; fillrect 7 0 8 1 0xffffff; textcolor 0x000000; "  \
  "bkcolor 0xffffff; patbrush 15 15 15 15 15 15 15 15; monosrc 8 1 0x33"

static void rops(void) {
  char name[64], script[1024];
  int code;
  for (code = 0; code < 256; ++code) {
    snprintf(name, sizeof name, "rop3_%02x", code);
    /* Only the index byte is set, at bits 16 to 23, and the low word stays zero. Code 0xcc, for
       example, becomes 0xcc0000. */
    snprintf(script, sizeof script, TRUTH_ROW "; bitblt 0 0 8 1 0 0 0x%06x", code << 16);
    emit(name, script);
  }
  /* The named codes with their full values, on colours. */
  static const struct {
    const char *name;
    long code;
  } kNamed[] = {
      {"srccopy", 0xCC0020},    {"srcpaint", 0xEE0086},   {"srcand", 0x8800C6},
      {"srcinvert", 0x660046},  {"srcerase", 0x440328},   {"notsrccopy", 0x330008},
      {"notsrcerase", 0x1100A6}, {"mergecopy", 0xC000CA}, {"mergepaint", 0xBB0226},
      {"patcopy", 0xF00021},    {"patpaint", 0xFB0A09},   {"patinvert", 0x5A0049},
      {"dstinvert", 0x550009},  {"psdpxax", 0xB8074A},    {"dspdxax", 0xE20746},
  };
  size_t i;
  for (i = 0; i < sizeof kNamed / sizeof kNamed[0]; ++i) {
    snprintf(name, sizeof name, "rop_colour_%s", kNamed[i].name);
    snprintf(script, sizeof script,
             "canvas 16 16; fillrect 0 0 16 8 0x3366cc; fillrect 0 8 16 16 0xc08040; "
             "textcolor 0x123456; bkcolor 0xabcdef; brush 0x5a9e21; "
             "monosrc 16 16 0x0ff0 0x0ff0 0x0ff0 0x0ff0 0x00ff 0x00ff 0x00ff 0x00ff "
             "0xff00 0xff00 0xff00 0xff00 0xf0f0 0xf0f0 0xf0f0 0xf0f0; bitblt 0 0 16 16 0 0 0x%06lx",
             kNamed[i].code);
    emit(name, script);
  }
  /* A monochrome pattern brush takes the text colour for 0 bits and the
     background colour for 1 bits, as a monochrome source does. */
  emit("patbrush_colours",
       "canvas 16 8; textcolor 0x204080; bkcolor 0xe0c0a0; patbrush 0xf0 0xcc 0xaa 0x81 0x0f 0x33 "
       "0x55 0x7e; patblt 0 0 16 8 0xf00021");
  emit("patbrush_masked_b8",
       "canvas 16 8; fillrect 0 0 16 8 0x3366cc; textcolor 0x000000; bkcolor 0xffffff; "
       "brush 0xcc2211; monosrc 16 8 0xff00 0xf0f0 0xcccc 0xaaaa 0x00ff 0x0f0f 0x3333 0x5555; "
       "bitblt 0 0 16 8 0 0 0xb8074a");
  emit("patbrush_masked_e2",
       "canvas 16 8; fillrect 0 0 16 8 0x3366cc; textcolor 0x000000; bkcolor 0xffffff; "
       "brush 0xcc2211; monosrc 16 8 0xff00 0xf0f0 0xcccc 0xaaaa 0x00ff 0x0f0f 0x3333 0x5555; "
       "bitblt 0 0 16 8 0 0 0xe20746");
  emit("patblt_dstinvert", "canvas 8 8; fillrect 0 0 4 8 0x3366cc; patblt 2 2 5 4 0x550009");
  emit("patblt_patinvert",
       "canvas 8 8; fillrect 0 0 4 8 0x3366cc; brush 0x5a9e21; patblt 2 2 5 4 0x5a0049");
}

/* Writes every case to stdout and the failure count to stderr. The exit status is 1 when any case
   failed. */
int main(void) {
  gOut = stdout;
  boxShapes();
  roundRects();
  arcs();
  polygons();
  lines();
  regions();
  rops();
  fflush(gOut);
  if (gFailures) fprintf(stderr, "%d cases failed to run\n", gFailures);
  return gFailures ? 1 : 0;
}
