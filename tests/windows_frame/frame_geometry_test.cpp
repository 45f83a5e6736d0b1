// The layout of library-drawn frames: title bar height from the font,
// borders, the boxes of both looks and the title text between them.
#include <gtest/gtest.h>

#include <string>

#include "windows/frame_bitmaps.h"
#include "windows/frame_geometry.h"

// RECT is a global type: its operators are found there.
static bool operator==(const RECT& a, const RECT& b) {
  // EXPECT_EQ on RECT needs this equality, which compares all four edges.
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// Lets gtest print a mismatched RECT as {left, top, right, bottom}.
static std::ostream& operator<<(std::ostream& out, const RECT& r) {
  return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

using tbx::FrameLook;

TEST(FrameGeometry, TitleHeightIsOddAndTwoAboveTheFont) {
  // Each expected height is the font height plus two, raised to the next odd number: 12 gives 14,
  // which is even, so 15; 13 gives exactly 15; 0 gives 3. procID 255 has no title bar and gives 0
  // whatever the font, and -728 is held to the same rule as the positive IDs.
  struct Case {
    int fontHeight, procID, expected;
  } cases[] = {
      {12, 720, 15}, {13, 720, 15}, {11, 720, 13}, {16, -728, 19}, {0, 720, 3}, {12, 255, 0}, {13, 255, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "font " << c.fontHeight << " procID " << c.procID);
    EXPECT_EQ(tbx::libraryTitleHeight(c.fontHeight, c.procID), c.expected);
  }
}

TEST(FrameGeometry, BoxesAndTextAreaByLook) {
  const RECT none{0, 0, 0, 0};
  // Rectangles are in window coordinates, and none (all zero) marks a box or area that is absent.
  // In the thin plain case the text runs from the close box's right edge (16) to the zoom box's
  // left edge (184), one pixel inside the bar's top and bottom. In the thin 3D case it runs to 184
  // even though the zoom box starts at 165.
  struct Case {
    const char* name;
    int procID;
    bool sizing, close;
    FrameLook look;
    RECT titleBar, closeBox, zoomBox, textArea;
  } cases[] = {
      // 200 x 100 window, font 12: title 15; sizing frames are 4 pixels.
      {"thin, both boxes, plain", 728, false, true, FrameLook::Plain,
       {0, 0, 200, 16}, {0, 0, 16, 16}, {184, 0, 200, 16}, {16, 1, 184, 15}},
      {"sizing, both boxes, plain", 732, true, true, FrameLook::Plain,
       {3, 3, 197, 19}, {3, 3, 19, 19}, {181, 3, 197, 19}, {18, 3, 182, 19}},
      {"thin, no boxes", 720, false, false, FrameLook::Plain, {0, 0, 200, 16}, none, none, {1, 1, 199, 15}},
      {"thin, both boxes, 3D: close at the right over the text", 728, false, true, FrameLook::ThreeD,
       {0, 0, 200, 16}, {182, 0, 198, 16}, {165, 0, 181, 16}, {1, 1, 184, 15}},
      {"sizing, zoom only, 3D: zoom keeps its place", 728, true, false, FrameLook::ThreeD,
       {3, 3, 197, 19}, none, {162, 3, 178, 19}, {3, 3, 182, 19}},
      {"popup: no title bar", 255, false, true, FrameLook::Plain, none, none, none, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tbx::FrameSpec frameSpec{12, c.procID, c.sizing, c.close, c.look, 4, 4, 200, 100};
    tbx::FrameGeometry g = tbx::frameGeometry(frameSpec);
    EXPECT_EQ(g.titleBar, c.titleBar);
    EXPECT_EQ(g.closeBox, c.closeBox);
    EXPECT_EQ(g.zoomBox, c.zoomBox);
    EXPECT_EQ(g.textArea, c.textArea);
  }
}

TEST(FrameGeometry, ClientLosesBordersAndTitleBar) {
  // Here outer and client share one coordinate space. A thin frame takes 1 pixel per side and 16
  // at the top (1 + title 15). A sizing frame takes 4 per side and 19 at the top. procID 255 takes
  // only the 1-pixel border.
  struct Case {
    bool sizing;
    int procID;
    RECT outer, client;
  } cases[] = {
      {false, 720, {10, 20, 210, 120}, {11, 36, 209, 119}},
      {true, 724, {10, 20, 210, 120}, {14, 39, 206, 116}},
      {false, 255, {10, 20, 210, 120}, {11, 21, 209, 119}},
      // Smaller than its frame: an empty client, never an inverted one.
      {true, 724, {0, 0, 6, 10}, {4, 19, 4, 19}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "procID " << c.procID << " sizing " << c.sizing);
    tbx::FrameSpec frameSpec{12, c.procID, c.sizing, false, FrameLook::Plain, 4, 4, 0, 0};
    tbx::FrameGeometry g = tbx::frameGeometry(frameSpec);
    EXPECT_EQ(tbx::frameClientRect(g, c.outer), c.client);
    // Only non-empty clients are mapped back. The clamped one from {0, 0, 6, 10} has left 4 and
    // right 6 - 4 = 2, held at 4, so it no longer carries the outer size for frameOuterRect to
    // recover.
    if (c.client.right > c.client.left) {
      EXPECT_EQ(tbx::frameOuterRect(g, c.client), c.outer);
    }
  }
}

// Every look on every display has its six box images, all of one size, so
// that no variant falls back to a plain fill.
TEST(FrameBitmaps, EveryVariantHasEveryBox) {
  // The unsuffixed close image sets the width and height that every variant below must match.
  const tbx::FrameImage* first = tbx::findFrameImage("CloseButtonUp");
  ASSERT_NE(first, nullptr);
  for (bool threeD : {false, true}) {
    for (bool mono : {false, true}) {
      for (const char* box : {"CloseButtonUp", "CloseButtonDn", "ZoomButtonUp", "ZoomButtonDn", "RestoreButtonUp",
                              "RestoreButtonDn"}) {
        // Each name is a box name with the look-and-display suffix appended: 2 looks x 2 displays
        // x 6 boxes makes 24 lookups.
        std::string name = std::string(box) + tbx::frameImageSuffix(threeD, mono);
        SCOPED_TRACE(name);
        const tbx::FrameImage* image = tbx::findFrameImage(name.c_str());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, first->width);
        EXPECT_EQ(image->height, first->height);
      }
    }
  }
  // Lookup is by whole name, so a prefix shared by real names finds nothing, and neither does a
  // null name.
  EXPECT_EQ(tbx::findFrameImage("CloseButton"), nullptr);
  EXPECT_EQ(tbx::findFrameImage(nullptr), nullptr);
}

}  // namespace
