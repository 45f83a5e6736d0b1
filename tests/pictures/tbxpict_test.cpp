// The tbxpict tool: listing and drawing the outside pictures, refusing
// damaged ones with the offset of the fault, and making pictures from PNG
// images (wider than one pixel map holds too) that draw back the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gdi/surface_access.h"
#include "picture_fixture.h"
#include "tool_run.h"
#include "windows.h"

namespace {

using namespace tooltest;

class TbxpictTool : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = toolsFolder() + "tbxpict";
    if (!std::filesystem::exists(tool_)) GTEST_SKIP() << "tbxpict is not built";
    ASSERT_TRUE(folder_.made());
  }
  ToolRun tool(const std::string& arguments) { return run(shellQuoted(tool_) + " " + arguments); }
  std::string local(const std::string& name) const { return folder_.file(name); }
  static std::string fixture(const std::string& name) {
    return std::string(TBX_FIXTURES_DIR) + "/pict/" + name;
  }
  void write(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  std::string tool_;
  TemporaryFolder folder_{"tbxpicttool"};
};

TEST_F(TbxpictTool, ListsAndDrawsPictures) {
  ToolRun info = tool(shellQuoted(fixture("VENUS.PCT")));
  EXPECT_EQ(info.status, 2);  // no command
  info = tool("info " + shellQuoted(fixture("VENUS.PCT")));
  EXPECT_EQ(info.status, 0) << info.out;
  EXPECT_NE(info.out.find("PackBitsRect"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("OpEndPic"), std::string::npos);
  ToolRun png = tool("png " + shellQuoted(fixture("VENUS.PCT")) + " " + shellQuoted(local("venus.png")) + " --scale 2");
  EXPECT_EQ(png.status, 0) << png.out;
  std::vector<COLORREF> pixels;
  int32_t width = 0, height = 0;
  ASSERT_TRUE(win::gdi::loadPng(local("venus.png").c_str(), pixels, width, height));
  std::vector<uint8_t> file = picturetest::readFixture("VENUS.PCT");
  ASSERT_GE(file.size(), 522u);
  EXPECT_EQ(width, 2 * (tbx::readU16(file.data() + 520) - tbx::readU16(file.data() + 516)));
}

// A damaged picture, a file that is no picture and a missing file are
// refused with a message on standard error and a non-zero status.
TEST_F(TbxpictTool, RefusesDamagedInput) {
  std::vector<uint8_t> file = picturetest::readFixture("VENUS.PCT");
  ASSERT_GT(file.size(), 2000u);
  file.resize(1500);  // cut inside the image rows
  write(local("cut.pict"), file);
  write(local("text.pict"), std::vector<uint8_t>(600, 'x'));
  for (const char* command : {"info", "png"}) {
    SCOPED_TRACE(command);
    std::string out = std::string(command) == "png" ? " " + shellQuoted(local("out.png")) : "";
    ToolRun cut = tool(std::string(command) + " " + shellQuoted(local("cut.pict")) + out);
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.out.find("offset"), std::string::npos) << cut.out;
    ToolRun text = tool(std::string(command) + " " + shellQuoted(local("text.pict")) + out);
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.out.find("not a picture"), std::string::npos) << text.out;
    ToolRun missing = tool(std::string(command) + " " + shellQuoted(local("none.pict")) + out);
    EXPECT_EQ(missing.status, 1);
  }
  EXPECT_FALSE(std::filesystem::exists(local("out.png")));
}

// An image wider than 4,095 pixels goes into the picture as bands and
// draws back whole, in the library and in an outside decoder.
TEST_F(TbxpictTool, MadePicturesDrawBackTheImage) {
  for (int width : {37, 5000}) {
    SCOPED_TRACE(width);
    const int height = 3;
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{40, width, -height, 1, 32, BI_RGB, 0, 2800, 2800, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    auto* p = static_cast<uint32_t*>(bits);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        p[y * width + x] = static_cast<uint32_t>(((x * 7) & 0xFF) << 16 | ((x >> 5) & 0xFF) << 8 | (y * 90));
    ASSERT_TRUE(win::gdi::saveSurfacePng(dc, local("in.png").c_str()));
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);

    ToolRun make = tool("make " + shellQuoted(local("in.png")) + " " + shellQuoted(local("made.pict")));
    ASSERT_EQ(make.status, 0) << make.out;
    ToolRun png = tool("png " + shellQuoted(local("made.pict")) + " " + shellQuoted(local("out.png")));
    ASSERT_EQ(png.status, 0) << png.out;
    std::vector<COLORREF> in, out;
    int32_t w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    ASSERT_TRUE(win::gdi::loadPng(local("in.png").c_str(), in, w1, h1));
    ASSERT_TRUE(win::gdi::loadPng(local("out.png").c_str(), out, w2, h2));
    EXPECT_EQ(w2, width);
    EXPECT_EQ(h2, height);
    EXPECT_TRUE(in == out);
    // The outside decoder reads the bands back the same.
    if (!std::filesystem::exists("/usr/bin/convert")) continue;
    ToolRun theirs = run("/usr/bin/convert " + shellQuoted("PICT:" + local("made.pict")) + " " +
                         shellQuoted(local("theirs.png")));
    ASSERT_EQ(theirs.status, 0) << theirs.out;
    ASSERT_TRUE(win::gdi::loadPng(local("theirs.png").c_str(), out, w2, h2));
    EXPECT_EQ(w2, width);
    EXPECT_TRUE(in == out);
  }
}

}  // namespace
