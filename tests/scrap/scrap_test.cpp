// The Scrap Manager over the clipboard, through a scrap procedure that
// records what it is asked.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "MacErrors.h"
#include "Scrap.h"
#include "TBXLib.h"
#include "scrap/scrap_internal.h"
#include "session/session.h"
#include "user/clipboard.h"
#include "windows.h"

namespace {

// Installs scrapProc as the session's scrap procedure and drives the Scrap Manager against the
// emulated clipboard. Each call scrapProc receives is logged as an operation and format in the
// fixture's calls_ through gCalls. gAcceptFormat and gPutAnswer choose how it answers gets and
// puts. SetUp resets the clipboard, starts a session with the procedure, resets the scrap state
// and restores both answers to their defaults. Tests then check the returned statuses, scrapCount
// and the logged calls.
struct Call {
  SInt32 operation, format;
};
// Points at the running test's calls_ only between SetUp and TearDown.
std::vector<Call>* gCalls = nullptr;
SInt32 gAcceptFormat = 0;  // the get walk stops at this format
SInt32 gPutAnswer = 1;

// On a get of the accepted format it writes 1234 through arg7 and returns 1; GetScrap then returns
// that 1234. Puts return gPutAnswer, and every other call returns 0.
SInt32 scrapProc(SInt32 operation, SInt32 format, HDC, void*, SInt32, void*, void* arg7) {
  gCalls->push_back({operation, format});
  if (operation == kScrapProcGet && format == gAcceptFormat) {
    *static_cast<SInt32*>(arg7) = 1234;
    return 1;
  }
  if (operation == kScrapProcPut) return gPutAnswer;
  return 0;
}

class ScrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::user::clipboardReset();
    TBX_SessionBlock block = {};
    block.size = sizeof block;
    block.flags = kSessionDirectProcs;
    block.scrapProc = reinterpret_cast<void*>(&scrapProc);
    TBX_InitSession(&block);
    // Reset after the session starts, so every test sees the info record as TBX_InitGlobals leaves
    // it.
    tbx::scrapReset();  // what TBX_InitGlobals leaves
    gCalls = &calls_;
    gAcceptFormat = 0;
    gPutAnswer = 1;
  }
  void TearDown() override {
    TBX_ExitSession();
    win::user::clipboardReset();
    gCalls = nullptr;
  }
  static void setFormats(std::initializer_list<UINT> formats) {
    OpenClipboard(nullptr);
    EmptyClipboard();
    // EmptyClipboard first, so the clipboard holds only these formats, each with a 4-byte moveable
    // block.
    for (UINT f : formats) SetClipboardData(f, GlobalAlloc(GMEM_MOVEABLE, 4));
    CloseClipboard();
  }
  std::vector<Call> calls_;
};

TEST_F(ScrapTest, InfoRecordStartsAsPublished) {
  PScrapStuff info = InfoScrap();
  EXPECT_EQ(info->scrapSize, 0);
  EXPECT_EQ(info->scrapHandle, 0u);
  EXPECT_EQ(info->scrapCount, 1);
  EXPECT_EQ(info->scrapState, 0);
  EXPECT_EQ(std::memcmp(info->scrapName, "\x09scrapfile", 10), 0);
}

TEST_F(ScrapTest, GetScrapStopsAtTheFormatTheProcedureTakes) {
  setFormats({CF_TEXT, CF_DIB, CF_BITMAP});
  gAcceptFormat = CF_DIB;
  SInt32 offset = -1;
  // CF_TEXT is offered first and declined, then CF_DIB is accepted, so exactly two calls are
  // logged and CF_BITMAP is never offered.
  EXPECT_EQ(GetScrap(nullptr, 'TEXT', &offset), 1234);
  EXPECT_EQ(offset, 1);
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[1].format, CF_DIB);
}

TEST_F(ScrapTest, GetScrapOnAnEmptyClipboard) {
  SInt32 offset = -1;
  // With no formats the procedure is never called, and offset comes back 0.
  EXPECT_EQ(GetScrap(nullptr, 'TEXT', &offset), noTypeErr);
  EXPECT_EQ(offset, 0);
  EXPECT_TRUE(calls_.empty());
}

TEST_F(ScrapTest, PutScrapReportsTheProceduresAnswer) {
  EXPECT_EQ(PutScrap(4, 'TEXT', "abcd"), noErr);
  gPutAnswer = 0;
  EXPECT_EQ(PutScrap(4, 'TEXT', "abcd"), noScrapErr);
}

TEST_F(ScrapTest, ZeroScrapCountsOnceAndIgnoresItsOwnNotification) {
  // The application's viewer calls TBX_DrawClipboard on every change; the
  // change ZeroScrap makes must not count twice.
  win::user::setClipboardChangeHook([](void*) { TBX_DrawClipboard(); }, nullptr);
  EXPECT_EQ(ZeroScrap(), noErr);
  EXPECT_EQ(ZeroScrap(), noErr);
  // scrapCount starts at 1 and each ZeroScrap adds one, giving 3; a count of 5 would mean the
  // hook's TBX_DrawClipboard counted the same change again.
  EXPECT_EQ(InfoScrap()->scrapCount, 3);
  win::user::setClipboardChangeHook(nullptr, nullptr);
}

TEST_F(ScrapTest, CallsReportAClipboardInUse) {
  HWND other = reinterpret_cast<HWND>(0x99);
  ASSERT_TRUE(OpenClipboard(other));
  SInt32 offset = 0;
  // While another window holds the clipboard open, every call returns -45 and the count stays at
  // 1.
  EXPECT_EQ(GetScrap(nullptr, 'TEXT', &offset), -45);
  EXPECT_EQ(PutScrap(1, 'TEXT', "a"), -45);
  EXPECT_EQ(ZeroScrap(), -45);
  EXPECT_EQ(InfoScrap()->scrapCount, 1);
  CloseClipboard();
}

TEST_F(ScrapTest, OutsideChangesCountAndReachTheProcedure) {
  setFormats({CF_TEXT, CF_DIB});
  TBX_DrawClipboard();
  // An outside change counts once and reaches the procedure as kScrapProcChanged; the second
  // logged call is left unchecked.
  EXPECT_EQ(InfoScrap()->scrapCount, 2);
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0].operation, kScrapProcChanged);
  // The hand-offs of an application switch say whether the scrap changed
  // since the last resume (the start counting as one).
  EXPECT_EQ(TBX_ScrapActivate(0), 1);
  EXPECT_EQ(calls_.back().operation, kScrapProcSuspend);
  EXPECT_EQ(calls_.back().format, 1);
  EXPECT_EQ(TBX_ScrapActivate(1), 1);
  EXPECT_EQ(calls_.back().operation, kScrapProcResume);
  // No change since the last resume, so this suspend passes format 0 and returns 0; after
  // ZeroScrap both return 1 again.
  EXPECT_EQ(TBX_ScrapActivate(0), 0);
  EXPECT_EQ(calls_.back().format, 0);
  EXPECT_EQ(TBX_ScrapActivate(1), 0);
  ZeroScrap();
  EXPECT_EQ(TBX_ScrapActivate(0), 1);
  EXPECT_EQ(TBX_ScrapActivate(1), 1);
}

}  // namespace
