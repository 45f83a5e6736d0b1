// Ports, extensions, pen and colour state, and the drawing transform.
#include <cstring>
#include <memory>

#include "QuickdrawText.h"
#include "kernel/object_table.h"
#include "qd_fixture.h"
#include "quickdraw/memory_glue.h"

namespace {

using Ports = QuickDrawTest;

TEST_F(Ports, OpenPortSetsTheDefaults) {
  // Zero-initialised. OpenPort returns 1 on success and makes the port current. Its portRect must
  // equal the screen bitmap's bounds, and its visible and clip regions span -16383..16383.
  GrafPort p{};
  ASSERT_EQ(OpenPort(&p), 1);
  BitMap screen = tbx::loadGlobal<BitMap>(tbx::kSlotScreenBits);
  EXPECT_EQ(0, std::memcmp(&p.portRect, &screen.bounds, sizeof(Rect)));
  for (RgnHandle rgn : {p.visRgn, p.clipRgn}) {
    const Rect& box = (**rgn).rgnBBox;
    EXPECT_EQ(box.top, -16383);
    EXPECT_EQ(box.left, -16383);
    EXPECT_EQ(box.bottom, 16383);
    EXPECT_EQ(box.right, 16383);
  }
  EXPECT_EQ(p.txSize, 12);
  EXPECT_EQ(p.txMode, srcOr);
  EXPECT_EQ(p.pnMode, patCopy);
  // patStretch holds the port's slot in the extension table, and baseAddr carries that index with
  // 0x8000 set. ClosePort gives the slot back and leaves patStretch at -1.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p.portBits.baseAddr), 0x8000u | p.patStretch);
  GrafPtr current = nullptr;
  GetPort(&current);
  EXPECT_EQ(current, &p);
  ClosePort(&p);
  EXPECT_EQ(p.patStretch, -1);
}

// The fixture already holds two slots, so 254 opens succeed. The next open fails with 0 and is
// given no index. Once every port is closed, the same record opens again.
TEST_F(Ports, TheExtensionTableHoldsTwoHundredFiftySixPorts) {
  // The screen port and the fixture's port hold two slots already.
  constexpr int kRoom = 256 - 2;
  // kRoom + 1 records are value-initialised, the last one kept for the open that is expected to
  // fail.
  std::unique_ptr<GrafPort[]> ports(new GrafPort[kRoom + 1]());
  for (int i = 0; i < kRoom; ++i) ASSERT_EQ(OpenPort(&ports[i]), 1) << i;
  EXPECT_EQ(OpenPort(&ports[kRoom]), 0);
  EXPECT_EQ(ports[kRoom].patStretch, -1);
  for (int i = 0; i < kRoom; ++i) ClosePort(&ports[i]);
  EXPECT_EQ(OpenPort(&ports[kRoom]), 1);
  ClosePort(&ports[kRoom]);
}

// Every case gives an index that is not this port's own, including a valid slot that belongs to
// `other`. SetPort must refuse each one, so the screen port stays current, and `never` keeps its
// zero pnMode.
TEST_F(Ports, APortWithABadIndexIsReportedAndNeverFollowed) {
  GrafPort never{};
  GrafPort other{};
  ASSERT_EQ(OpenPort(&other), 1);
  struct Case {
    const char* name;
    short patStretch;
  } cases[] = {{"unopened", -1}, {"beyond the table", 300}, {"negative", -200},
               {"free slot", 200}, {"another port's slot", other.patStretch}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    never.patStretch = c.patStretch;
    SetPort(&never);
    GrafPtr current = nullptr;
    GetPort(&current);
    EXPECT_EQ(current, thePort_);  // the screen port
    PenMode(srcXor);               // lands on the screen port, not on `never`
    EXPECT_EQ(never.pnMode, 0);
  }
  ClosePort(&other);
}

// Each case gives the requested mode, the pnMode stored, the ROP2, the background mode and the
// mode class. 50 and 47 are stored as 42 and 39, while 39 and 64 are kept as they are. Only 50 and
// 64 fall in class 1.
TEST_F(Ports, PenModesReduceAndMapToRasterOperations) {
  struct Case {
    short mode, stored, rop2, bkMode, modeClass;
  } cases[] = {
      {50, 42, R2_MASKPEN, TRANSPARENT, 1},    {39, 39, R2_MASKPEN, TRANSPARENT, 0},
      {64, 64, R2_MASKPEN, TRANSPARENT, 1},    {patXor, patXor, R2_NOTXORPEN, TRANSPARENT, 0},
      {notPatCopy, 12, R2_NOTCOPYPEN, OPAQUE, 0}, {srcBic, srcBic, R2_MERGENOTPEN, TRANSPARENT, 0},
      {47, 39, R2_MASKPEN, TRANSPARENT, 0},    {patCopy, patCopy, R2_COPYPEN, OPAQUE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    PenMode(c.mode);
    EXPECT_EQ(port()->pnMode, c.stored);
    EXPECT_EQ(ext()->penRop2, c.rop2);
    EXPECT_EQ(ext()->penBkMode, c.bkMode);
    EXPECT_EQ(ext()->modeClass, c.modeClass);
  }
}

// ForeColor turns a classic colour constant into the extension's COLORREF. Red's low three bytes
// match the pixel read back in the drawing test.
TEST_F(Ports, OldColoursGiveTheirColourRefs) {
  struct Case {
    SInt32 colour;
    COLORREF expected;
  } cases[] = {{redColor, 0x020608DD}, {blackColor, 0}, {whiteColor, 0xFFFFFF},
               {blackColor | 0x1000, 0} /* matched by the 0x1E0 bits */};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    ForeColor(c.colour);
    EXPECT_EQ(ext()->foreColour, c.expected);
  }
  ForeColor(0x1E0);  // matches none of the eight, even by its bits: nothing changes
  EXPECT_EQ(port()->fgColor, blackColor | 0x1000);
}

TEST_F(Ports, RGBColoursOnAnOldPortBecomeOldColours) {
  // OpenPort makes this old-style port current. Red 0x8000 and full blue come out on and green
  // 0x7FFF off, so the stored old colour is magenta. A zero background becomes black.
  GrafPort p{};
  ASSERT_EQ(OpenPort(&p), 1);
  RGBColor c{0x8000, 0x7FFF, 0xFFFF};
  RGBForeColor(&c);
  EXPECT_EQ(p.fgColor, magentaColor);
  RGBColor back{0, 0, 0};
  RGBBackColor(&back);
  EXPECT_EQ(p.bkColor, blackColor);
  ClosePort(&p);
}

TEST_F(Ports, SetOriginMovesPortRectAndVisRgnButNotClipRgn) {
  // transformReset clears any earlier transform, so that XformXY reflects only the origin.
  // SetOrigin(10,20) shifts portRect and the visible region so that their top-left corner is
  // (10,20), and leaves the clip at 5.
  port_.portRect = Rect{0, 0, 100, 200};
  tbx::transformReset(*ext());
  SetRectRg(port_.visRgn, 0, 0, 200, 100);
  SetRectRg(port_.clipRgn, 5, 5, 50, 50);
  SetOrigin(10, 20);
  const Rect& r = port_.portRect;
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.bottom, 120);
  EXPECT_EQ(r.right, 210);
  EXPECT_EQ((**port_.visRgn).rgnBBox.left, 10);
  EXPECT_EQ((**port_.visRgn).rgnBBox.top, 20);
  EXPECT_EQ((**port_.clipRgn).rgnBBox.left, 5);
  short h = 10, v = 20;
  // Local (10,20) now lies at the device's top-left, so XformXY maps it to (0,0).
  XformXY(&h, &v);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(v, 0);
}

TEST_F(Ports, ReverseTransformUndoesEveryRotationAndFlip) {
  // All 16 rotation and flip pairs are tried, each with a centre, a source offset and a
  // destination offset. transformUpdateActive runs after the fields change, and every point must
  // come back unchanged from XformXY followed by RevXformXY.
  tbx::DrawingTransform& t = ext()->transform;
  for (short rotation : {0, 90, 180, 270}) {
    for (short flip : {0, 1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << "rotation " << rotation << " flip " << flip);
      t.rotation = rotation;
      t.flip = flip;
      t.centreH = 7;
      t.centreV = -3;
      t.srcH = 2;
      t.srcV = 4;
      t.dstH = 30;
      t.dstV = 40;
      tbx::transformUpdateActive(t);
      for (Point p : {Point{0, 0}, Point{5, 12}, Point{-9, 3}, Point{100, -40}}) {
        short h = p.h, v = p.v;
        XformXY(&h, &v);
        RevXformXY(&h, &v);
        EXPECT_EQ(h, p.h);
        EXPECT_EQ(v, p.v);
      }
    }
  }
}

// The point is (15,10), 5 right of the centre at (10,10). Since v grows downward, 90 sends it 5
// down to (10,15), 180 to (5,10) and 270 to (10,5). Flip 1 alone mirrors it to (5,10), and 90 with
// flip 3 lands where 90 alone does.
TEST_F(Ports, RotationTurnsAboutTheCentre) {
  tbx::DrawingTransform& t = ext()->transform;
  t.centreH = 10;
  t.centreV = 10;
  struct Case {
    short rotation, flip, h, v;  // image of the point 5 right of the centre
  } cases[] = {{90, 0, 10, 15}, {180, 0, 5, 10}, {270, 0, 10, 5}, {0, 1, 5, 10}, {90, 3, 10, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rotation << "/" << c.flip);
    t.rotation = c.rotation;
    t.flip = c.flip;
    short h = 15, v = 10;
    XformXY(&h, &v);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(v, c.v);
  }
}

TEST_F(Ports, ScalingMapsSourceExtentsToDestination) {
  tbx::DrawingTransform& t = ext()->transform;
  // h scales by 300/72 and v by 150/72, so (72,36) becomes (72*300/72, 36*150/72) = (300,75).
  t.scaling = 1;
  t.srcWidth = 72;
  t.srcHeight = 72;
  t.dstWidth = 300;
  t.dstHeight = 150;
  tbx::transformUpdateActive(t);
  short h = 72, v = 36;
  XformXY(&h, &v);
  EXPECT_EQ(h, 300);
  EXPECT_EQ(v, 75);
  Rect r{0, 0, 0, 0};  // an empty box is widened to one device pixel
  TBX_XFormToQDRect(&r);
  EXPECT_EQ(r.right - r.left, 1);
  EXPECT_EQ(r.bottom - r.top, 1);
}

TEST_F(Ports, ClosingAPortReleasesItsPlatformObjects) {
  // A pen, a pattern brush and a font of a size no shared font has.
  auto draw = [] {
    PenSize(3, 3);
    Pattern gray = tbx::loadGlobal<Pattern>(tbx::kSlotQuickDraw3);
    PenPat(&gray);
    MoveT(1, 1);
    LineT(10, 10);
    TextSize(37);
    DrawString(reinterpret_cast<ConstStr255Param>("\x02Hi"));
  };
  draw();  // the session's shared objects come into being here
  const win::ObjectKind kinds[] = {win::ObjectKind::Pen, win::ObjectKind::Brush,
                                   win::ObjectKind::Font};
  // The counts are taken once the shared objects exist. A second port then draws the same things,
  // and closing it must bring every count back, so whatever that port created has been released.
  uint32_t before[3];
  for (int k = 0; k < 3; ++k) before[k] = win::countObjects(kinds[k]);
  CGrafPort other{};
  ASSERT_EQ(OpenPortForHDC(&other, dc_), 1);
  draw();
  CloseCPort(&other);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(win::countObjects(kinds[k]), before[k]);
  }
}

TEST_F(Ports, PenStateRoundTripsThroughPixelPatterns) {
  // GetPenState keeps size, mode and pattern. PenNormal resets the size to 1, and SetPenState
  // restores 3x2, patXor and gray, which the extension must show as the PS_DOT pen style.
  PenSize(3, 2);
  PenMode(patXor);
  Pattern gray = tbx::loadGlobal<Pattern>(tbx::kSlotQuickDraw3);
  PenPat(&gray);
  PenState saved;
  GetPenState(&saved);
  EXPECT_EQ(saved.pnMode, patXor);
  EXPECT_EQ(0, std::memcmp(saved.pnPat.pat, gray.pat, 8));
  PenNormal();
  EXPECT_EQ(port()->pnSize.h, 1);
  SetPenState(&saved);
  EXPECT_EQ(port()->pnSize.h, 3);
  EXPECT_EQ(port()->pnSize.v, 2);
  EXPECT_EQ(port()->pnMode, patXor);
  EXPECT_EQ(ext()->penStyle, PS_DOT);
}

TEST_F(Ports, OldStylePatternsNeverWriteIntoTheApplicationsPixelPatterns) {
  // The port points to the application's pixel patterns while they are
  // installed; old-style patterns go back into the port's own ones. Closing
  // the port leaves the application's alone (the sanitizer reports a use
  // after free or a double free otherwise).
  PixPatHandle own[2] = {port_.pnPixPat, port_.bkPixPat};
  // The application's two pixel patterns are filled with 0x5A, so that any write into them shows
  // up.
  PixPatHandle mine[2];
  for (PixPatHandle& pp : mine) {
    pp = reinterpret_cast<PixPatHandle>(tbx::qdNewHandle(sizeof(PixPat)));
    std::memset((**pp).pat1Data.pat, 0x5A, 8);
  }
  PenPixPat(mine[0]);
  BackPixPat(mine[1]);
  PixPatHandle installed[2] = {port_.pnPixPat, port_.bkPixPat};  // packed fields
  EXPECT_EQ(installed[0], mine[0]);
  EXPECT_EQ(installed[1], mine[1]);
  PenState state;
  GetPenState(&state);
  // While a pixel pattern is installed, the saved pen mode carries the 0x8000 bit.
  EXPECT_TRUE(state.pnMode & 0x8000);

  Pattern gray = tbx::loadGlobal<Pattern>(tbx::kSlotQuickDraw3);
  struct Step {
    const char* name;
    void (*run)(const Pattern&);
    int kind;  // 0 pen, 1 background
  } steps[] = {
      {"PenPat", [](const Pattern& p) { PenPat(&p); }, 0},
      {"BackPat", [](const Pattern& p) { BackPat(&p); }, 1},
      {"PenNormal", [](const Pattern&) { PenNormal(); }, 0},
  };
  // Each step installs the application's patterns again, then makes one old-style call. The
  // matching field must go back to the port's own handle, and every 0x5A byte must stay untouched.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    PenPixPat(mine[0]);
    BackPixPat(mine[1]);
    step.run(gray);
    PixPatHandle installed = step.kind == 0 ? port_.pnPixPat : port_.bkPixPat;
    EXPECT_EQ(installed, own[step.kind]);
    for (PixPatHandle pp : mine)
      for (uint8_t byte : (**pp).pat1Data.pat) EXPECT_EQ(byte, 0x5A);
  }
  EXPECT_EQ(0, std::memcmp((**own[1]).pat1Data.pat, gray.pat, 8));
  EXPECT_EQ((**own[0]).pat1Data.pat[0], 0xFF);  // PenNormal's black

  // The port is closed while the application's patterns are installed. Only then are they disposed
  // of, and the fixture's port is reopened for the tests that follow.
  PenPixPat(mine[0]);
  BackPixPat(mine[1]);
  CloseCPort(&port_);
  for (PixPatHandle pp : mine) tbx::qdDisposeHandle(reinterpret_cast<Handle>(pp));
  ASSERT_EQ(OpenPortForHDC(&port_, dc_), 1);
}

// The bounds are kept loose: pure red must come out near cyan, with red near zero and green and
// blue near full.
TEST_F(Ports, InvertColorTurnsTheHueHalfway) {
  RGBColor red{0xFFFF, 0, 0};
  InvertColor(&red);
  EXPECT_LT(red.red, 0x100);
  EXPECT_GT(red.green, 0xFF00);
  EXPECT_GT(red.blue, 0xFF00);
}

TEST_F(Ports, StandardProcsFillTheTables) {
  QDProcs procs;
  // Both tables start filled with 0x55. The setters must overwrite every entry, and the colour
  // table's extra entries, opcodeProc and newProc6 among them, must come back null.
  std::memset(&procs, 0x55, sizeof(procs));
  SetStdProcs(&procs);
  EXPECT_EQ(procs.rgnProc, &StdRgn);
  CQDProcs cprocs;
  std::memset(&cprocs, 0x55, sizeof(cprocs));
  SetStdCProcs(&cprocs);
  EXPECT_EQ(cprocs.rgnProc, &StdRgn);
  EXPECT_EQ(cprocs.opcodeProc, nullptr);
  EXPECT_EQ(cprocs.newProc6, nullptr);
  // Every one of the 13 entries holds a routine, and a port whose table
  // holds the standard ones draws as without a table.
  void* entries[13];
  static_assert(sizeof entries == sizeof procs);
  std::memcpy(entries, &procs, sizeof entries);
  for (void* entry : entries) EXPECT_NE(entry, nullptr);
  // The colour table's leading entries must match the old table's byte for byte.
  EXPECT_EQ(std::memcmp(&cprocs, &procs, sizeof procs), 0);
  port()->grafProcs = &procs;
  Rect r{1, 1, 4, 5};
  // Rect {1,1,4,5} covers rows 1-3 and columns 1-4. Drawn through the standard table, it paints
  // (2,2) black.
  PaintRect(&r);
  EXPECT_EQ(pixel(2, 2), 0u);
  procs.bitsProc(nullptr, nullptr, nullptr, srcCopy, nullptr);  // callable, does nothing yet
  port()->grafProcs = nullptr;
}

// Calls that exist for classic sources but do little yet.
TEST_F(Ports, SmallColourAndBitMapCalls) {
  // RealColor reports true for orange, AllocCursor is only called, and PlotIconMethod answers
  // unimpErr.
  RGBColor orange{0xFFFF, 0x8080, 0};
  EXPECT_TRUE(RealColor(&orange));
  AllocCursor();
  Rect r{0, 0, 32, 32};
  EXPECT_EQ(PlotIconMethod(&r, 0, 0, nullptr, nullptr), unimpErr);

  // An RGB pattern paints its colour.
  PixPatHandle own = port_.pnPixPat;
  ASSERT_NE(own, nullptr);
  // MakeRGBPat marks the port's own pen pattern with patType 2. Orange as a COLORREF is 0x0080FF:
  // red 0xFF in the low byte, then green 0x80, then blue 0.
  MakeRGBPat(own, &orange);
  EXPECT_EQ((**own).patType, 2);
  PenPixPat(own);
  Rect box{2, 2, 6, 6};
  PaintRect(&box);
  EXPECT_EQ(pixel(3, 3), 0x0080FFu);  // COLORREF: blue, green, red
  // This second MakeRGBPat changes a pattern whose brush is already built and selected, and the
  // next paint must still show orange.
  MakeRGBPat(own, &orange);  // again, with its brush built and selected
  PaintRect(&box);
  EXPECT_EQ(pixel(3, 3), 0x0080FFu);

  // A colour port keeps its pixel map against SetPortBits and takes one
  // from SetPortPix.
  BitMap bits{nullptr, 4, Rect{0, 0, 8, 8}};
  PixMapHandle before = port_.portPixMap;
  EXPECT_TRUE(SetPortBits(&bits));
  PixMapHandle after = port_.portPixMap;  // packed field: copied out first
  EXPECT_EQ(after, before);
  EXPECT_TRUE(SetPortPix(before));
  after = port_.portPixMap;
  EXPECT_EQ(after, before);
  GrafPort old{};
  OpenPort(&old);
  // OpenPort made `old` current, so SetPortBits copies rowBytes 4 and bounds into its portBits.
  // SetPort afterwards makes the fixture's port current again.
  EXPECT_TRUE(SetPortBits(&bits));
  short rowBytes = old.portBits.rowBytes, right = old.portBits.bounds.right;
  EXPECT_EQ(rowBytes, 4);
  EXPECT_EQ(right, 8);
  ClosePort(&old);
  SetPort(port());
}

}  // namespace
