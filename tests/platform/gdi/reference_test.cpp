// Pixel-exact comparison with reference output of the Windows GDI. Every
// line of reference/gdi_pixels.txt (made by tools/gdi_reference) holds a
// drawing script and the pixels it produced; this replays each script on
// the stand-in and compares every pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "windows.h"

namespace {

// Each entry holds one reference line: the case name, the drawing script and the encoded pixels,
// in that order.
struct ReferenceCase {
  std::string name, script, pixels;
};

// Only spaces are trimmed. If a is npos the text is all spaces or empty, and the result is empty.
// Otherwise b is found too, so the substring length is at least 1.
std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::vector<ReferenceCase> loadCases() {
  std::vector<ReferenceCase> cases;
  // If the file cannot be opened, the loop reads nothing and there are no cases. IsPresent exists
  // to catch that.
  std::ifstream in(TBX_SOURCE_DIR "/tests/platform/gdi/reference/gdi_pixels.txt");
  std::string line;
  while (std::getline(in, line)) {
    // Blank lines and '#' lines are skipped, and lines with fewer than two bars are dropped
    // without notice. Everything after the second bar, including any further bars, becomes the
    // pixel text.
    if (line.empty() || line[0] == '#') continue;
    size_t bar1 = line.find('|'), bar2 = line.find('|', bar1 + 1);
    if (bar1 == std::string::npos || bar2 == std::string::npos) continue;
    cases.push_back(ReferenceCase{trim(line.substr(0, bar1)),
                                  trim(line.substr(bar1 + 1, bar2 - bar1 - 1)),
                                  trim(line.substr(bar2 + 1))});
  }
  return cases;
}

const std::vector<ReferenceCase>& allCases() {
  // The static local loads the file once, on first use. Both the parameter list and IsPresent use
  // that one copy.
  static const std::vector<ReferenceCase> cases = loadCases();
  return cases;
}

// Turns 0xRRGGBB into a COLORREF, which keeps red in the low byte. For example, 0xFF0000 becomes
// RGB(255, 0, 0).
COLORREF colour(long rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// The script interpreter, word for word the reference program's.
class Player {
 public:
  ~Player() { release(); }

  // Operations are separated by ';', and each is a name followed by integers. strtol with base 0
  // accepts decimal as well as 0x-prefixed codes, and a word that is not a number becomes 0. Empty
  // operations are skipped, and the first one that step rejects ends the replay with a test
  // failure. The result is true only if a canvas exists at the end.
  bool run(const std::string& script) {
    std::stringstream ops(script);
    std::string op;
    while (std::getline(ops, op, ';')) {
      std::stringstream words(op);
      std::string name, word;
      if (!(words >> name)) continue;
      std::vector<long> args;
      while (words >> word) args.push_back(std::strtol(word.c_str(), nullptr, 0));
      if (!step(name, args)) {
        ADD_FAILURE() << "cannot replay '" << op << "'";
        return false;
      }
    }
    return dc_ != nullptr;
  }

  int width() const { return width_; }
  int height() const { return height_; }
  // The canvas is a 32-bit top-down DIB, so row y starts at y * width. The unused top byte is
  // masked off.
  uint32_t pixel(int x, int y) const { return bits_[y * width_ + x] & 0xFFFFFF; }

 private:
  // Every operation except canvas fails until a canvas exists. Each operation also checks its
  // argument count, and a wrong count falls through to the final false.
  bool step(const std::string& op, const std::vector<long>& a) {
    auto n = a.size();
    auto i = [&](size_t k) { return static_cast<int>(a[k]); };
    if (op == "canvas" && n == 2) return makeCanvas(i(0), i(1));
    if (dc_ == nullptr) return false;
    if (op == "pen" && n == 3) {
      // replace selects the new object before deleting the old one, so the deleted object is never
      // the selected one.
      replace(pen_, HGDIOBJ(CreatePen(i(0), i(1), colour(a[2]))));
    } else if (op == "brush" && n == 1) {
      replace(brush_, HGDIOBJ(CreateSolidBrush(colour(a[0]))));
    } else if (op == "nullbrush" && n == 0) {
      // The null brush goes in first, because the brush being deleted must not be selected.
      SelectObject(dc_, GetStockObject(NULL_BRUSH));
      if (brush_ != nullptr) DeleteObject(brush_);
      brush_ = nullptr;
    } else if (op == "patbrush" && n == 8) {
      HBITMAP b = monoBitmap(8, 8, a.data());
      replace(brush_, HGDIOBJ(CreatePatternBrush(b)));
      DeleteObject(b);
    } else if (op == "textcolor" && n == 1) {
      SetTextColor(dc_, colour(a[0]));
    } else if (op == "bkcolor" && n == 1) {
      SetBkColor(dc_, colour(a[0]));
    } else if (op == "bkmode" && n == 1) {
      SetBkMode(dc_, i(0));
    } else if (op == "fillmode" && n == 1) {
      SetPolyFillMode(dc_, i(0));
    } else if (op == "rop2" && n == 1) {
      SetROP2(dc_, i(0));
    } else if (op == "rect" && n == 4) {
      Rectangle(dc_, i(0), i(1), i(2), i(3));
    } else if (op == "ellipse" && n == 4) {
      Ellipse(dc_, i(0), i(1), i(2), i(3));
    } else if (op == "roundrect" && n == 6) {
      RoundRect(dc_, i(0), i(1), i(2), i(3), i(4), i(5));
    } else if ((op == "arc" || op == "pie" || op == "chord") && n == 8) {
      // Arc, Pie and Chord share one signature, so a single function pointer picks among them.
      auto* call = op == "arc" ? Arc : op == "pie" ? Pie : Chord;
      call(dc_, i(0), i(1), i(2), i(3), i(4), i(5), i(6), i(7));
    } else if ((op == "polygon" || op == "polyline") && n >= 4 && n % 2 == 0) {
      std::vector<POINT> p = points(a.data(), n);
      if (op == "polygon")
        Polygon(dc_, p.data(), static_cast<int>(p.size()));
      else
        Polyline(dc_, p.data(), static_cast<int>(p.size()));
    } else if (op == "moveto" && n == 2) {
      MoveToEx(dc_, i(0), i(1), nullptr);
    } else if (op == "lineto" && n == 2) {
      LineTo(dc_, i(0), i(1));
    } else if (op == "rectrgn" && n == 4) {
      replaceRegion(CreateRectRgn(i(0), i(1), i(2), i(3)));
    } else if (op == "ellrgn" && n == 4) {
      replaceRegion(CreateEllipticRgn(i(0), i(1), i(2), i(3)));
    } else if (op == "rrrgn" && n == 6) {
      replaceRegion(CreateRoundRectRgn(i(0), i(1), i(2), i(3), i(4), i(5)));
    } else if (op == "polyrgn" && n >= 5 && n % 2 == 1) {
      // The first argument is the fill mode and the rest are pairs. So an odd count of at least 5
      // means a mode plus at least two points.
      std::vector<POINT> p = points(a.data() + 1, n - 1);
      replaceRegion(CreatePolygonRgn(p.data(), static_cast<int>(p.size()), i(0)));
    } else if (op == "fillrgn" && n == 0 && region_ != nullptr && brush_ != nullptr) {
      FillRgn(dc_, region_, static_cast<HBRUSH>(brush_));
    } else if (op == "paintrgn" && n == 0 && region_ != nullptr) {
      PaintRgn(dc_, region_);
    } else if (op == "framergn" && n == 2 && region_ != nullptr && brush_ != nullptr) {
      FrameRgn(dc_, region_, static_cast<HBRUSH>(brush_), i(0), i(1));
    } else if (op == "fillrect" && n == 5) {
      // fillrect paints with a temporary brush of the given colour and leaves the current brush
      // alone.
      RECT r{i(0), i(1), i(2), i(3)};
      HBRUSH b = CreateSolidBrush(colour(a[4]));
      FillRect(dc_, &r, b);
      DeleteObject(b);
    } else if (op == "monosrc" && n >= 3 && n == static_cast<size_t>(2 + a[1])) {
      releaseSource();
      source_ = CreateCompatibleDC(dc_);
      sourceBitmap_ = monoBitmap(i(0), i(1), a.data() + 2);
      oldSourceBitmap_ = SelectObject(source_, sourceBitmap_);
    } else if (op == "bitblt" && n == 7 && source_ != nullptr) {
      // BitBlt reads from the source DC built by the latest monosrc. The seventh argument is the
      // raster code.
      BitBlt(dc_, i(0), i(1), i(2), i(3), source_, i(4), i(5), static_cast<DWORD>(a[6]));
    } else if (op == "patblt" && n == 5) {
      PatBlt(dc_, i(0), i(1), i(2), i(3), static_cast<DWORD>(a[4]));
    } else {
      return false;
    }
    return true;
  }

  // release() runs first, so a second canvas operation frees the previous canvas, tools and
  // source. The new canvas is 32-bit, top-down and filled white.
  bool makeCanvas(int w, int h) {
    release();
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dc_ == nullptr || bitmap_ == nullptr) return false;
    oldBitmap_ = SelectObject(dc_, bitmap_);
    bits_ = static_cast<const uint32_t*>(bits);
    width_ = w;
    height_ = h;
    PatBlt(dc_, 0, 0, w, h, WHITENESS);
    return true;
  }

  static HBITMAP monoBitmap(int w, int h, const long* rows) {
    // Rows are padded to 16 bits, so 8 pixels take 2 bytes and 17 pixels take 4.
    int stride = ((w + 15) / 16) * 2;
    std::vector<uint8_t> data(static_cast<size_t>(stride * h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((rows[y] >> (w - 1 - x)) & 1)
          data[static_cast<size_t>(y * stride + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return CreateBitmap(w, h, 1, 1, data.data());
  }

  static std::vector<POINT> points(const long* a, size_t n) {
    std::vector<POINT> p(n / 2);
    for (size_t k = 0; k < n / 2; ++k) p[k] = POINT{static_cast<LONG>(a[2 * k]), static_cast<LONG>(a[2 * k + 1])};
    return p;
  }

  void replace(HGDIOBJ& slot, HGDIOBJ object) {
    SelectObject(dc_, object);
    if (slot != nullptr) DeleteObject(slot);
    slot = object;
  }

  void replaceRegion(HRGN region) {
    if (region_ != nullptr) DeleteObject(region_);
    region_ = region;
  }

  // The DC's original bitmap is selected back before the source bitmap is deleted.
  void releaseSource() {
    if (source_ == nullptr) return;
    SelectObject(source_, oldSourceBitmap_);
    DeleteObject(sourceBitmap_);
    DeleteDC(source_);
    source_ = nullptr;
  }

  void release() {
    releaseSource();
    if (dc_ != nullptr) {
      // Stock objects replace the own pen and brush first, so those can be deleted below. The
      // bitmap goes back before the DC is freed.
      SelectObject(dc_, GetStockObject(BLACK_PEN));
      SelectObject(dc_, GetStockObject(WHITE_BRUSH));
      SelectObject(dc_, oldBitmap_);
      DeleteObject(bitmap_);
      DeleteDC(dc_);
    }
    if (pen_ != nullptr) DeleteObject(pen_);
    if (brush_ != nullptr) DeleteObject(brush_);
    if (region_ != nullptr) DeleteObject(region_);
    dc_ = nullptr;
    pen_ = brush_ = nullptr;
    region_ = nullptr;
    bits_ = nullptr;
  }

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  // bits_ points into the DIB section's memory and is valid only while bitmap_ exists.
  const uint32_t* bits_ = nullptr;
  int width_ = 0, height_ = 0;
  HGDIOBJ pen_ = nullptr, brush_ = nullptr;
  HRGN region_ = nullptr;
  HDC source_ = nullptr;
  HBITMAP sourceBitmap_ = nullptr;
  HGDIOBJ oldSourceBitmap_ = nullptr;
};

// Pixel colours (0xRRGGBB) of a canvas from "RRGGBB=y:x+n,..." groups;
// unlisted pixels are white. False when the text is malformed.
bool decodePixels(const std::string& text, int w, int h, std::vector<uint32_t>& out) {
  // Every pixel starts white, and each run then overwrites its pixels.
  out.assign(static_cast<size_t>(w * h), 0xFFFFFF);
  std::stringstream groups(text);
  std::string group;
  while (groups >> group) {
    size_t eq = group.find('=');
    if (eq == std::string::npos) return false;
    // The colour is the hexadecimal text before '='.
    auto value = static_cast<uint32_t>(std::strtoul(group.substr(0, eq).c_str(), nullptr, 16));
    std::stringstream runs(group.substr(eq + 1));
    std::string run;
    while (std::getline(runs, run, ',')) {
      int y = 0, x = 0, count = 0;
      // A run "y:x+n" paints n pixels of row y starting at column x. For example, "FF0000=2:1+3"
      // paints (1,2), (2,2) and (3,2) red. A run must lie wholly on the canvas with n of at least
      // 1, or the text counts as malformed.
      if (std::sscanf(run.c_str(), "%d:%d+%d", &y, &x, &count) != 3) return false;
      if (y < 0 || y >= h || x < 0 || count < 1 || x + count > w) return false;
      for (int k = 0; k < count; ++k) out[static_cast<size_t>(y * w + x + k)] = value;
    }
  }
  return true;
}

// Both pictures side by side, a letter per colour, for small canvases.
std::string picture(const std::vector<uint32_t>& expected, const std::vector<uint32_t>& actual,
                    int w, int h) {
  // A canvas over 48 pixels in either direction gets no picture.
  if (w > 48 || h > 48) return {};
  // White is always '.'. Other colours get letters in first-seen order across both pictures, and
  // the letters wrap after 26 colours. The legend follows the map's order by colour value.
  std::map<uint32_t, char> letters{{0xFFFFFF, '.'}};
  auto letter = [&](uint32_t v) {
    auto it = letters.find(v);
    if (it != letters.end()) return it->second;
    // Subtracting 1 leaves out the white entry, so the first other colour gets 'A'.
    char c = static_cast<char>('A' + (letters.size() - 1) % 26);
    letters[v] = c;
    return c;
  };
  std::string out = "expected | actual\n";
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) out += letter(expected[static_cast<size_t>(y * w + x)]);
    out += " | ";
    for (int x = 0; x < w; ++x) out += letter(actual[static_cast<size_t>(y * w + x)]);
    out += '\n';
  }
  for (const auto& [value, c] : letters) {
    char line[32];
    std::snprintf(line, sizeof line, "%c=%06x ", c, value);
    out += line;
  }
  return out;
}

// Cases not yet traced pixel for pixel as the reference traces them, each
// by name with its reason: every pixel that differs must have a pixel of its
// colour within `steps` in the other picture, so the shapes may not drift,
// grow or lose parts. Every other case must match exactly; a case that
// comes to match exactly leaves this list.
constexpr const char* kArcEnd = "the arc's end points come from rounded radials";
constexpr const char* kRadialEdge = "the radial edges of the pie and its end points are rounded differently";
constexpr const char* kChordEdge = "the chord's straight edge and end points are rounded differently";
constexpr const char* kWideOutline = "a three-pixel pen's ellipse outline is traced differently";
constexpr const char* kWideLine = "a three-pixel pen's diagonal edges are traced differently";
constexpr const char* kEvenEllipse = "the corner pixels of an even-sized elliptic region";
struct Allowance {
  const char* name;
  // steps is the radius of the neighbourhood searched around each differing pixel.
  int steps;
  const char* reason;
};
const Allowance kAllowances[] = {
    {"arc_7x7_half", 1, kArcEnd},
    {"arc_half_pen", 1, kArcEnd},
    {"arc_inside_pen", 1, kArcEnd},
    {"arc_lowerquarter_pen", 1, kArcEnd},
    {"arc_quarter_pen", 1, kArcEnd},
    {"arc_steep_pen", 1, kArcEnd},
    {"arc_threequarter_pen", 1, kArcEnd},
    {"chord_7x7_half", 1, kChordEdge},
    {"chord_half_nullpen", 1, kChordEdge},
    {"chord_half_pen", 1, kChordEdge},
    {"chord_inside_nullpen", 1, kChordEdge},
    {"chord_inside_pen", 1, kChordEdge},
    {"chord_lowerquarter_nullpen", 2, kChordEdge},
    {"chord_lowerquarter_pen", 2, kChordEdge},
    {"chord_quarter_nullpen", 1, kChordEdge},
    {"chord_quarter_pen", 2, kChordEdge},
    {"chord_steep_nullpen", 1, kChordEdge},
    {"chord_steep_pen", 1, kChordEdge},
    {"chord_threequarter_nullpen", 1, kChordEdge},
    {"chord_threequarter_pen", 1, kChordEdge},
    {"ellipse_pen3", 1, kWideOutline},
    {"ellrgn_12x9", 1, kEvenEllipse},
    {"line_pen3", 1, kWideLine},
    {"pie_7x7_quarter", 1, kRadialEdge},
    {"pie_half_nullpen", 1, kRadialEdge},
    {"pie_half_pen", 1, kRadialEdge},
    {"pie_inside_nullpen", 1, kRadialEdge},
    {"pie_inside_pen", 1, kRadialEdge},
    {"pie_lowerquarter_nullpen", 1, kRadialEdge},
    {"pie_lowerquarter_pen", 1, kRadialEdge},
    {"pie_quarter_nullpen", 1, kRadialEdge},
    {"pie_quarter_pen", 1, kRadialEdge},
    {"pie_steep_nullpen", 1, kRadialEdge},
    {"pie_steep_pen", 1, kRadialEdge},
    {"pie_threequarter_pen", 1, kRadialEdge},
};

// A linear search for an exact name match. Unlisted cases get null and must match exactly.
const Allowance* allowanceOf(const std::string& name) {
  for (const Allowance& a : kAllowances)
    if (name == a.name) return &a;
  return nullptr;
}

// True when `colour` is within `steps` of (x, y) in `picture`.
bool near(const std::vector<uint32_t>& picture, int w, int h, int x, int y, int steps,
          uint32_t colour) {
  // A square of side 2*steps+1 clipped at the canvas edges: steps 1 searches a 3x3 block.
  for (int dy = -steps; dy <= steps; ++dy)
    for (int dx = -steps; dx <= steps; ++dx) {
      int nx = x + dx, ny = y + dy;
      if (nx >= 0 && ny >= 0 && nx < w && ny < h && picture[static_cast<size_t>(ny * w + nx)] == colour)
        return true;
    }
  return false;
}

class GdiReference : public testing::TestWithParam<ReferenceCase> {};

TEST_P(GdiReference, SamePixels) {
  const ReferenceCase& c = GetParam();
  SCOPED_TRACE(c.name + ": " + c.script);
  Player player;
  // The replay must succeed and leave a canvas, otherwise the pixels cannot be read.
  ASSERT_TRUE(player.run(c.script));
  int w = player.width(), h = player.height();
  std::vector<uint32_t> expected, actual(static_cast<size_t>(w * h));
  ASSERT_TRUE(decodePixels(c.pixels, w, h, expected)) << "malformed reference line";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) actual[static_cast<size_t>(y * w + x)] = player.pixel(x, y);
  const Allowance* allowance = allowanceOf(c.name);
  // Without an allowance, steps is 0, so every differing pixel counts.
  int steps = allowance != nullptr ? allowance->steps : 0;
  std::string differences;
  int count = 0, exactMisses = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t e = expected[static_cast<size_t>(y * w + x)], a = actual[static_cast<size_t>(y * w + x)];
      if (e == a) continue;
      ++exactMisses;
      // The check runs in both directions: the actual colour must lie near the pixel in the
      // expected picture, and the expected colour near it in the actual one. A shape shifted by
      // one pixel passes a 1-step allowance, but a missing or extra part fails.
      if (steps > 0 && near(expected, w, h, x, y, steps, a) && near(actual, w, h, x, y, steps, e))
        continue;
      // Only the first eight misses are listed, but count includes every one.
      if (++count <= 8) {
        char line[64];
        std::snprintf(line, sizeof line, "  (%d,%d) expected %06x, got %06x\n", x, y, e, a);
        differences += line;
      }
    }
  EXPECT_EQ(count, 0) << count
                      << (allowance != nullptr ? std::string(" pixels beyond the allowance (") + allowance->reason + ")"
                                               : std::string(" pixels differ"))
                      << ", first:\n"
                      << differences << picture(expected, actual, w, h);
  if (allowance != nullptr) {
    // exactMisses is counted before the tolerance, so a listed case that now matches exactly fails
    // here until its entry is removed.
    EXPECT_GT(exactMisses, 0) << "matches exactly now: take it out of the allowances";
  }
}

// Each case's name becomes its test name, so reference names must be unique and valid as gtest
// parameter names.
INSTANTIATE_TEST_SUITE_P(Cases, GdiReference, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<ReferenceCase>& info) {
                           return info.param.name;
                         });

// An empty or missing data file yields no parameterised tests, so this check fails in that case
// instead.
TEST(GdiReferenceData, IsPresent) { EXPECT_GT(allCases().size(), 100u); }

}  // namespace
