// The pictures screen: shapes, text and a colour image recorded into a
// picture and played back at its own size, at half and at one and a half
// times its size, and outside picture files (from the folder named by
// TBX_PICT_DIR, when set) played beside them. Also the scripted copy and
// paste of a picture and text through the scrap, and the sampler's scrap
// procedure.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Events.h"
#include "MacMemory.h"
#include "Menus.h"
#include "Quickdraw.h"
#include "QuickdrawText.h"
#include "Scrap.h"
#include "ToolUtils.h"
#include "screens.h"
#include "user/user_input.h"
#include "windows.h"

namespace {

// The picture frame in top, left, bottom, right order: 100 pixels wide and 80 tall, which sets the
// size the recorded picture plays back at.
const Rect kFrame{0, 0, 80, 100};

// Draws what the picture records: frames, fills, a wedge, a line fan, a
// label and a small colour ramp copied in.
void drawContent() {
  const Pattern gray = {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
  Rect box{4, 4, 36, 46};
  PenSize(2, 2);
  FrameRec(&box);
  PenNormal();
  Rect oval{8, 54, 36, 96};
  RGBColor red{0xE000, 0x2000, 0x2000};
  RGBForeColor(&red);
  PaintOval(&oval);
  RGBColor black{0, 0, 0};
  RGBForeColor(&black);
  Rect wedge{40, 4, 76, 40};
  // The wedge starts at 30 degrees and sweeps 270 degrees, filled with the pattern rather than the
  // pen colour.
  FillArc(&wedge, 30, 270, &gray);
  // Five lines fan out from (50, 76) to points 10 pixels apart along v = 44, ending at h = 50, 60,
  // 70, 80 and 90.
  for (short i = 0; i < 5; ++i) {
    MoveT(50, 76);
    LineT(static_cast<short>(50 + i * 10), 44);
  }
  TextFont(0);
  TextSize(9);
  drawLabel(10, 28, "PICT");
  static uint32_t ramp[8 * 16];
  // Each 32-bit pixel holds red x * 16 in bits 16 to 23, green y * 32 in bits 8 to 15 and a fixed
  // blue, so red rises across and green down; x = 15, y = 7 gives 240 and 224, which still fit in
  // a byte.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ramp[y * 16 + x] = static_cast<uint32_t>((x * 16) << 16 | (y * 32) << 8 | 0x40);
  PixMap pm{};
  pm.baseAddr = reinterpret_cast<Ptr>(ramp);
  // The high bit marks the map as a PixMap rather than a BitMap; 64 bytes a row is 16 pixels of 4
  // bytes.
  pm.rowBytes = static_cast<short>(0x8000 | 64);
  pm.bounds = Rect{0, 0, 8, 16};
  pm.pixelType = RGBDirect;
  pm.pixelSize = 32;
  pm.cmpCount = 3;
  pm.cmpSize = 8;
  GrafPtr port;
  GetPort(&port);
  // The 16 x 8 ramp is stretched into a 20 x 16 rectangle, so CopyBits scales it as the picture
  // records it.
  Rect to{60, 76, 76, 96};
  CopyBits(reinterpret_cast<const BitMap*>(&pm), &port->portBits, &pm.bounds, &to, srcCopy, nullptr);
}

// A picture file (512-byte header) from disk as a picture handle.
PicHandle readPictureFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return nullptr;
  std::vector<unsigned char> bytes;
  unsigned char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  // The 512-byte header must be followed by at least the size word and the four frame words, 10
  // bytes in all.
  if (bytes.size() < 512 + 10) return nullptr;
  Handle h = NewHandle(static_cast<Size>(bytes.size() - 512));
  if (h == nullptr) return nullptr;
  std::memcpy(*h, bytes.data() + 512, bytes.size() - 512);
  // Reads big-endian words from the file, so bytes 0x01 0x02 give 258 whatever the host's byte
  // order; the size and frame fields are rewritten with these values after the raw copy.
  auto word = [&](size_t at) { return static_cast<short>((bytes[512 + at] << 8) | bytes[512 + at + 1]); };
  PicPtr p = reinterpret_cast<PicPtr>(*h);
  p->picSize = word(0);
  p->picFrame = Rect{word(2), word(4), word(6), word(8)};
  return reinterpret_cast<PicHandle>(h);
}

}  // namespace

void drawPicturesScreen() {
  PicHandle pic = OpenPicture(&kFrame);
  if (pic == nullptr) return;
  // Clipping to the frame while recording keeps stray drawing out of the picture; the wide clip
  // afterwards stops later drawing from being cut to the 100 x 80 frame.
  ClipRect(&kFrame);
  drawContent();
  ClosePicture();
  Rect wide{-32767, -32767, 32767, 32767};
  ClipRect(&wide);

  Rect same{10, 10, 90, 110};
  DrawPicture(pic, &same);
  drawLabel(10, 102, "as recorded");
  // 50 wide and 40 tall, half the frame; the larger rectangle below it is 150 by 120, one and a
  // half times.
  Rect half{10, 120, 50, 170};
  DrawPicture(pic, &half);
  drawLabel(120, 62, "half");
  Rect larger{110, 10, 230, 160};  // one and a half times
  DrawPicture(pic, &larger);
  KillPicture(pic);

  // Outside pictures, each fitted into a 90 x 90 box.
  const char* dir = std::getenv("TBX_PICT_DIR");
  if (dir == nullptr) return;
  const char* const names[] = {"demo.pict", "cow.pict", "VENUS.PCT"};
  short top = 10;
  for (const char* name : names) {
    PicHandle outside = readPictureFile(std::string(dir) + "/" + name);
    if (outside == nullptr) continue;
    Rect frame = (**outside).picFrame;
    int w = frame.right - frame.left, h = frame.bottom - frame.top;
    // The longer side is scaled to 70 pixels, keeping the aspect: a 200 x 100 frame plays into 70
    // x 35. Pictures with an empty frame are skipped but still released.
    int scale = w > h ? w : h;
    if (scale > 0) {
      Rect box{top, 220, static_cast<short>(top + h * 70 / scale), static_cast<short>(220 + w * 70 / scale)};
      DrawPicture(outside, &box);
      top = static_cast<short>(top + 76);
    }
    KillPicture(outside);
  }
}

// ---- Copy and paste through the scrap ------------------------------------------

namespace {

constexpr ResType kPictType = 0x50494354;  // 'PICT'
constexpr ResType kTextType = 0x54455854;  // 'TEXT'
constexpr short kEditMenu = 129, kCopyItem = 4, kPasteItem = 5;
const char kCopiedText[] = "Copied through the scrap";

// The clipboard format that carries a 'PICT' (the picture handle's bytes).
UINT pictureFormat() {
  // Registered on the first call only; later calls return the stored format.
  static UINT format = RegisterClipboardFormatA("Sampler PICT");
  return format;
}

SInt32 putOnClipboard(UINT format, const void* data, SInt32 length, bool terminate) {
  if (data == nullptr || length < 0) return 0;
  // Text gets one extra byte for a terminator that the length does not count.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(length) + (terminate ? 1 : 0));
  if (memory == nullptr) return 0;
  auto* bytes = static_cast<char*>(GlobalLock(memory));
  std::memcpy(bytes, data, static_cast<size_t>(length));
  if (terminate) bytes[length] = '\0';
  GlobalUnlock(memory);
  return SetClipboardData(format, memory) != nullptr ? 1 : 0;
}

// Copies the clipboard's `format` into `destination`; the length or an
// error goes where GetScrap returns it from.
SInt32 takeFromClipboard(UINT format, Handle destination, bool terminated, SInt32* result) {
  HANDLE data = GetClipboardData(format);
  if (data == nullptr || destination == nullptr) return 0;
  SIZE_T size = GlobalSize(data);
  const auto* bytes = static_cast<const char*>(GlobalLock(data));
  if (bytes == nullptr) return 0;
  // Text stops at the first zero byte, so the terminator added by putOnClipboard is not counted:
  // the 24 characters of kCopiedText come back as 24, not 25.
  if (terminated) size = strnlen(bytes, size);
  SetHandleSize(destination, static_cast<Size>(size));
  if (MemError() == noErr) {
    std::memcpy(*destination, bytes, size);
    *result = static_cast<SInt32>(size);
  } else {
    *result = MemError();
  }
  GlobalUnlock(data);
  // Returning 1 means the request was handled, even when the result holds a MemError instead of a
  // length; 0 means the format was absent.
  return 1;
}

// A small picture: a framed round rectangle, an oval and a label.
PicHandle recordClipping() {
  Rect frame{0, 0, 60, 120};
  PicHandle pic = OpenPicture(&frame);
  if (pic == nullptr) return nullptr;
  ClipRect(&frame);
  Rect box{2, 2, 58, 118};
  PenSize(2, 2);
  FrameRoundRect(&box, 16, 16);
  PenNormal();
  RGBColor blue{0x2000, 0x4000, 0xE000}, black{0, 0, 0};
  RGBForeColor(&blue);
  Rect oval{12, 10, 48, 46};
  PaintOval(&oval);
  RGBForeColor(&black);
  drawLabel(54, 34, "scrap");
  ClosePicture();
  Rect wide{-32767, -32767, 32767, 32767};
  ClipRect(&wide);
  return pic;
}

void copyToScrap(PicHandle pic) {
  // Emptying the scrap first ensures that only the picture and text put here are on it.
  ZeroScrap();
  if (pic != nullptr) {
    // Locked so the picture's bytes cannot move while PutScrap reads them through the dereferenced
    // handle.
    HLock(reinterpret_cast<Handle>(pic));
    PutScrap(GetHandleSize(reinterpret_cast<Handle>(pic)), kPictType, *pic);
    HUnlock(reinterpret_cast<Handle>(pic));
  }
  // The text goes on the scrap even when no picture was recorded.
  PutScrap(static_cast<SInt32>(std::strlen(kCopiedText)), kTextType, kCopiedText);
}

void pasteFromScrap() {
  // One handle serves both types; each GetScrap resizes it to the data it returns.
  Handle data = NewHandle(0);
  if (data == nullptr) return;
  SInt32 offset = 0;
  if (GetScrap(data, kPictType, &offset) > 0) {
    // 60 tall and 120 wide, the recorded frame's size; the next rectangle, 90 by 180, is one and a
    // half times it.
    Rect at{100, 200, 160, 320};
    DrawPicture(reinterpret_cast<PicHandle>(data), &at);
    Rect larger{100, 340, 190, 520};
    DrawPicture(reinterpret_cast<PicHandle>(data), &larger);
  }
  SInt32 length = GetScrap(data, kTextType, &offset);
  // Only lengths that fit the 201-byte buffer with its terminator are drawn.
  if (length > 0 && length < 200) {
    char text[201];
    std::memcpy(text, *data, static_cast<size_t>(length));
    text[length] = '\0';
    drawLabel(200, 210, text);
  }
  DisposeHandle(data);
}

}  // namespace

SInt32 samplerScrapProc(SInt32 operation, SInt32 format, void*, void* destination, SInt32 type, void* arg6,
                        void* arg7) {
  // Only 'PICT' and 'TEXT' are handled; any other type gets 0 from both the get and put cases.
  bool picture = static_cast<ResType>(type) == kPictType, text = static_cast<ResType>(type) == kTextType;
  switch (operation) {
    case kScrapProcGet: {
      UINT wanted = picture ? pictureFormat() : text ? CF_TEXT : 0;
      // A get succeeds only when the format asked for is the one this type maps to.
      if (wanted == 0 || static_cast<UINT>(format) != wanted) return 0;
      return takeFromClipboard(wanted, static_cast<Handle>(destination), text, static_cast<SInt32*>(arg7));
    }
    case kScrapProcPut: {
      // For a put, arg7 holds the byte count and arg6 the data.
      SInt32 length = *static_cast<SInt32*>(arg7);
      if (picture) return putOnClipboard(pictureFormat(), arg6, length, false);
      if (text) return putOnClipboard(CF_TEXT, arg6, length, true);
      return 0;
    }
    default: return 0;
  }
}

void runClipboardDemo() {
  GrafPtr screen = nullptr;
  GetPort(&screen);
  if (screen == nullptr) return;
  PenNormal();
  ClipRect(&screen->portRect);
  EraseRect(&screen->portRect);
  drawLabel(20, 40, "Clipboard: Edit > Copy puts this picture and a line of text on the scrap;");
  drawLabel(20, 56, "Edit > Paste draws them back from it, at their size and larger.");
  PicHandle pic = recordClipping();
  Rect original{100, 20, 160, 140};
  if (pic != nullptr) DrawPicture(pic, &original);
  drawLabel(20, 180, "copied");
  drawLabel(200, 190, "pasted");

  win::InputScript script;
  script.wait(50)
      .key('C', {VK_CONTROL})
      .wait(50)
      .key('V', {VK_CONTROL})
      .wait(50)
      .saveScreen(screenPath("14-clipboard"));
  win::playInputScript(script);
  EventRecord event;
  // Runs until the script has ended and no event is waiting, so the last scripted key is still
  // handled.
  while (!win::inputScriptFinished() || EventAvail(everyEvent, &event)) {
    if (!WaitNextEvent(everyEvent, &event, 2, nullptr)) continue;
    if (event.what != keyDown || (event.modifiers & cmdKey) == 0) continue;
    SInt32 choice = MenuKey(static_cast<short>(event.message & charCodeMask));
    // Ctrl+C and Ctrl+V reach MenuKey as command keys; in the Edit menu Copy is item 4 and Paste
    // item 5, counting the separator.
    if (HiWord(choice) == kEditMenu && LoWord(choice) == kCopyItem) copyToScrap(pic);
    if (HiWord(choice) == kEditMenu && LoWord(choice) == kPasteItem) pasteFromScrap();
    HiliteMenu(0);
  }
  if (pic != nullptr) KillPicture(pic);
}
