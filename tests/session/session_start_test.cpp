// Session start-up and shutdown: how much of the parameter block is read and
// written back, the defaults, what the system version implies, 3-D dialogs,
// and the release of the application's procedures.
#include <cstring>
#include <vector>

#include "MacMemory.h"
#include "session/session_fixture.h"

namespace {

// TBX_InitSession returns how many bytes it took: a size above the record or a negative one takes
// the whole record, and 0 takes none. Only taken fields are used, the rest get defaults, and only
// taken bytes are written back.
TEST_F(SessionTest, ParameterBlockIsCopiedByItsSize) {
  struct Case {
    const char* name;
    SInt16 size;
    SInt32 copied;
  };
  const SInt32 whole = sizeof(TBX_SessionBlock);
  const Case cases[] = {
      {"first fields only", 24, 24},
      {"whole record", static_cast<SInt16>(whole), whole},
      {"larger than the record", 400, whole},
      {"negative", -1, whole},
      {"nothing", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBX_SessionBlock block;
    std::memset(&block, 0, sizeof block);
    block.size = c.size;
    // Set in every case to show it is ignored whenever the size stops short of it.
    block.hwndMDIClient = reinterpret_cast<HWND>(0x1234);  // offset 24: beyond a 24-byte block
    block.mainClassName = "MyMain";
    EXPECT_EQ(TBX_InitSession(&block), c.copied);
    const TBX_SessionBlock& kept = tbx::sessionBlock();
    if (c.copied >= whole) {
      EXPECT_STREQ(FIELD(kept.mainClassName), "MyMain");
      // Defaults reach the caller's block only when the whole record was taken.
      EXPECT_STREQ(FIELD(block.subClassName), "TBXSubWndClass");  // defaults copied back
      EXPECT_EQ(FIELD(block.started), 1);
    } else {
      EXPECT_STREQ(FIELD(kept.mainClassName), "TBXMainWndClass");  // not supplied: default
      EXPECT_EQ(FIELD(kept.hwndMDIClient), nullptr);
      EXPECT_EQ(FIELD(block.subClassName), nullptr);  // not copied back
      // started is written back whenever the first 8 bytes are taken, so it lies within them.
      EXPECT_EQ(FIELD(block.started), c.copied >= 8 ? 1 : 0);
    }
    // Ended each time so the next case starts a fresh session.
    TBX_ExitSession();
  }
}

TEST_F(SessionTest, SizeEndingInsideAFieldTakesOnlyWholeFields) {
  // 88 bytes as a 32-bit application counts its block end inside commandLine here.
  const size_t commandLine = offsetof(TBX_SessionBlock, commandLine);
  ASSERT_LT(commandLine, 88u);
  ASSERT_GT(commandLine + sizeof(char*), 88u);
  TBX_SessionBlock block;
  // Filling with 0xEE marks every byte; the pointer fields inside the 88 taken bytes are nulled so
  // the session does not use them, while commandLine keeps 0xEE yet must read as null because it
  // lies only partly inside. The return equals commandLine's offset.
  std::memset(&block, 0xEE, sizeof block);
  block.size = 88;
  block.flags = 0;
  block.makeProc = nullptr;
  block.freeProc = nullptr;
  block.scrapProc = nullptr;
  block.swapResourceProc = nullptr;
  block.swapResourceTypes = nullptr;
  block.hwndMain = nullptr;
  block.hwndMDIClient = nullptr;
  block.hAccel = nullptr;
  block.hInstance = nullptr;
  EXPECT_EQ(TBX_InitSession(&block), static_cast<SInt32>(commandLine));
  EXPECT_EQ(FIELD(tbx::sessionBlock().commandLine), nullptr);
  // Nothing written back past the fields taken.
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&block);
  for (size_t i = commandLine; i < sizeof block; ++i) ASSERT_EQ(bytes[i], 0xEE) << i;
  TBX_GlobalsBlock globals = {};
  globals.size = sizeof globals;
  // Must cope with the null command line the session recorded.
  TBX_InitGlobals(&globals);  // builds the launch files from the command line: none
}

// Handles and pointers allocated with no session running keep their size, contents and
// RecoverHandle lookup after start-up, and dispose without error.
TEST_F(SessionTest, HandlesMadeBeforeTheSessionStayValid) {
  // Ending any session first makes sure the allocations below happen outside one.
  TBX_ExitSession();
  Handle early = NewHandle(16);
  Ptr earlyPtr = NewPtr(8);
  ASSERT_NE(early, nullptr);
  ASSERT_NE(earlyPtr, nullptr);
  std::memcpy(*early, "kept across start", 16);
  startSession();
  EXPECT_EQ(GetHandleSize(early), 16);
  EXPECT_EQ(MemError(), noErr);
  EXPECT_EQ(std::memcmp(*early, "kept across start", 16), 0);
  EXPECT_EQ(GetPtrSize(earlyPtr), 8);
  EXPECT_EQ(RecoverHandle(*early), early);
  DisposeHandle(early);
  EXPECT_EQ(MemError(), noErr);
  DisposePtr(earlyPtr);
  EXPECT_EQ(MemError(), noErr);
}

// Defaults fill null fields only; an empty string is not null and is kept.
TEST_F(SessionTest, DefaultsFillOnlyEmptyFields) {
  TBX_SessionBlock block = {};
  block.size = sizeof block;
  block.subClassName = "Doc";
  block.systemResFileName = "";
  TBX_InitSession(&block);
  EXPECT_STREQ(FIELD(block.mainClassName), "TBXMainWndClass");
  EXPECT_STREQ(FIELD(block.subClassName), "Doc");
  EXPECT_STREQ(FIELD(block.subMDIClassName), "TBXSubMDIWndClass");
  EXPECT_STREQ(FIELD(block.threeDBaseClassName), "Doc");  // after subClassName's own default
  EXPECT_STREQ(FIELD(block.systemResFileName), "");       // empty means none, and stays
  EXPECT_STREQ(FIELD(block.dibDriverName), "DIB");
  EXPECT_TRUE(tbx::sessionActive());
  TBX_ExitSession();
  EXPECT_FALSE(tbx::sessionActive());
}

// Version words follow GetVersion's layout: low byte major, next byte minor, top bit set on non-NT
// systems, so 0x00003303 is NT 3.51 and 0xC0000004 is a non-NT 4. From 4 on, 3-D is switched on
// without being asked, but only if the base class exists; before 4 it also needs kSession3D and
// the library, absent here.
TEST_F(SessionTest, VersionDecidesSystemKindAndThreeD) {
  struct Case {
    const char* name;
    DWORD version;
    bool win32s, nt, windows4;
    UInt32 flags;
    bool registerBase;
    bool threeD;
  };
  const Case cases[] = {
      {"NT 4 asks for 3-D itself", 0x00000004, false, true, true, 0, true, true},
      {"NT 4 without the base class", 0x00000004, false, true, true, 0, false, false},
      {"95 (non-NT, 4)", 0xC0000004, false, false, true, 0, true, true},
      {"NT 3.51 without 3-D asked", 0x00003303, false, true, false, 0, true, false},
      {"NT 3.51, 3-D asked, no library", 0x00003303, false, true, false, kSession3D, true, false},
      {"Win32s", 0x80000A03, true, false, false, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win::setVersion(c.version);
    WNDCLASSA base = {};
    base.lpszClassName = "TBXSubWndClass";
    base.lpfnWndProc = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 7; };
    if (c.registerBase) {
      ASSERT_NE(RegisterClassA(&base), 0);
    }
    TBX_SessionBlock block = {};
    block.size = sizeof block;
    block.flags = c.flags;
    TBX_InitSession(&block);
    EXPECT_EQ(tbx::isWin32s(), c.win32s);
    EXPECT_EQ(tbx::isWindowsNT(), c.nt);
    EXPECT_EQ(tbx::isWindows4OrLater(), c.windows4);
    EXPECT_EQ(tbx::threeDInForce(), c.threeD);
    // The 3-D flag in the block is written back to match what took effect.
    EXPECT_EQ((block.flags & kSession3D) != 0, c.threeD);
    WNDCLASSA found;
    EXPECT_EQ(GetClassInfoA(nullptr, tbx::kThreeDClassName, &found) != 0, c.threeD);
    if (c.threeD) {
      // The 3-D class falls through to the registered base class procedure, which returns 7.
      EXPECT_EQ(found.lpfnWndProc(nullptr, WM_NCPAINT, 0, 0), 7);  // wraps the base class
    }
    TBX_ExitSession();
    // Exit unregisters the 3-D class, and the base class is removed so the next case decides
    // afresh.
    EXPECT_FALSE(GetClassInfoA(nullptr, tbx::kThreeDClassName, &found));
    if (c.registerBase) UnregisterClassA("TBXSubWndClass", nullptr);
  }
}

// A 3-D controls library provided by the test, on a system older than 4.
struct ThreeDCalls {
  // Counts calls into the fake library; startSucceeds sets what the fake start returns.
  int started, stopped, framePaints;
  bool startSucceeds;
};
// Global because the fakes have fixed signatures with no context argument; reset on each loop
// pass.
ThreeDCalls threeDCalls;

BOOL fakeStart(HINSTANCE) {
  ++threeDCalls.started;
  return threeDCalls.startSucceeds;
}
BOOL fakeStop(HINSTANCE) {
  ++threeDCalls.stopped;
  return TRUE;
}
BOOL fakeSubclassAll(HINSTANCE) { return TRUE; }
LRESULT fakeFramePainted(HWND, UINT, WPARAM, LPARAM) {
  ++threeDCalls.framePaints;
  return 0;
}
HBRUSH fakeControlColor(UINT, WPARAM, LPARAM) { return reinterpret_cast<HBRUSH>(99); }

// Gives functions of different signatures the single FARPROC type the export table holds.
template <class F>
FARPROC asFarProc(F f) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(f));
}

TEST_F(SessionTest, ThreeDLibraryIsStartedAndStoppedBeforeWindows4) {
  // Exports carry ordinals only, with no names, so the session must find each fake by its number.
  const win::ModuleExport exports[] = {
      {nullptr, 12, asFarProc(fakeStart)},       {nullptr, 16, asFarProc(fakeSubclassAll)},
      {nullptr, 13, asFarProc(fakeStop)},        {nullptr, 18, asFarProc(fakeControlColor)},
      {nullptr, 20, asFarProc(fakeFramePainted)},
  };
  win::provideModule("CTL3D32.DLL", exports, 5);
  win::setVersion(0x00003303);
  WNDCLASSA base = {};
  base.lpszClassName = "TBXSubWndClass";
  base.lpfnWndProc = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 7; };
  ASSERT_NE(RegisterClassA(&base), 0);

  // If start fails, the library is not kept loaded, 3-D is not in force and stop is never called.
  // If it succeeds, control-colour messages go to the library's brush function, while
  // WM_NCACTIVATE reaches both the frame painter and the base class, whose 7 is returned.
  for (bool succeeds : {false, true}) {
    SCOPED_TRACE(succeeds ? "start succeeds" : "start fails");
    threeDCalls = {0, 0, 0, succeeds};
    startSession(kSession3D);
    EXPECT_EQ(threeDCalls.started, 1);
    EXPECT_EQ(tbx::threeDLibraryLoaded(), succeeds);
    EXPECT_EQ(tbx::threeDInForce(), succeeds);
    EXPECT_EQ(win::moduleLoadCount("ctl3d32"), succeeds ? 1 : 0);
    if (succeeds) {
      WNDCLASSA found;
      ASSERT_TRUE(GetClassInfoA(nullptr, tbx::kThreeDClassName, &found));
      EXPECT_EQ(found.lpfnWndProc(nullptr, WM_CTLCOLORBTN, 0, 0), 99);  // to the library
      EXPECT_EQ(found.lpfnWndProc(nullptr, WM_NCACTIVATE, 1, 0), 7);
      EXPECT_EQ(threeDCalls.framePaints, 1);
    }
    TBX_ExitSession();
    EXPECT_EQ(threeDCalls.stopped, succeeds ? 1 : 0);
    // Either way the library is unloaded by the end of the session.
    EXPECT_EQ(win::moduleLoadCount("ctl3d32"), 0);
  }
  UnregisterClassA("TBXSubWndClass", nullptr);
  win::withdrawModule("CTL3D32.DLL");
}

// iCountry is matched whatever its case and with spaces around the equals sign; among these values
// only 81, 82 and 86 turn the mode on, and a missing key leaves it off.
TEST_F(SessionTest, CountryCodeTurnsDoubleByteModeOn) {
  const struct {
    const char* winIni;
    bool dbcs;
  } cases[] = {
      {"", false}, {"[intl]\niCountry=1\n", false}, {"[intl]\niCountry=81\n", true},
      {"[INTL]\nicountry = 82\n", true}, {"[intl]\niCountry=86\n", true}, {"[intl]\niCountry=44\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.winIni);
    writeFile("WIN.INI", c.winIni);
    startSession();
    EXPECT_EQ(tbx::dbcsMode(), c.dbcs);
    TBX_ExitSession();
  }
}

// makeProc and freeProc of the application, recorded.
std::vector<void*> made, freed;
// Records each procedure passed and returns its address plus one, so the test can tell made
// addresses from the originals.
void* recordMake(void* procedure, HINSTANCE) {
  made.push_back(procedure);
  return static_cast<char*>(procedure) + 1;  // a different, callable-looking address
}
void recordFree(void* address) { freed.push_back(address); }

// Without kSessionDirectProcs, scrapProc and swapResourceProc go through makeProc in that order;
// printDlgHook is not made but is freed first, then the two made addresses. With the flag nothing
// is made or freed and procedures are used as given.
TEST_F(SessionTest, ApplicationProceduresAreMadeAndReleasedOnce) {
  for (UInt32 flags : {0u, static_cast<UInt32>(kSessionDirectProcs)}) {
    SCOPED_TRACE(flags != 0 ? "direct procedures" : "through makeProc");
    made.clear();
    freed.clear();
    char scrap, swap, printHook;
    TBX_SessionBlock block = {};
    block.size = sizeof block;
    block.flags = flags;
    block.makeProc = recordMake;
    block.freeProc = recordFree;
    block.scrapProc = &scrap;
    block.swapResourceProc = &swap;
    block.printDlgHook = &printHook;
    TBX_InitSession(&block);
    if (flags == 0) {
      EXPECT_EQ(made, (std::vector<void*>{&scrap, &swap}));
      EXPECT_EQ(tbx::scrapProcedure(), &scrap + 1);
    } else {
      EXPECT_TRUE(made.empty());
      EXPECT_EQ(tbx::scrapProcedure(), &scrap);
    }
    TBX_ExitSession();
    // The second exit must free nothing more, so freed still holds three entries.
    TBX_ExitSession();  // again: nothing is released twice
    if (flags == 0)
      EXPECT_EQ(freed, (std::vector<void*>{&printHook, &scrap + 1, &swap + 1}));
    else
      EXPECT_TRUE(freed.empty());
    EXPECT_EQ(tbx::scrapProcedure(), nullptr);
  }
}

// The keyboard hook is set only when hwndMain is supplied and is removed at exit; a session
// without a main window sets none.
TEST_F(SessionTest, KeyboardHookLivesWithTheMainWindow) {
  EXPECT_EQ(win::hookCount(WH_KEYBOARD), 0);
  TBX_SessionBlock block = {};
  block.size = sizeof block;
  block.hwndMain = reinterpret_cast<HWND>(0x4242);
  TBX_InitSession(&block);
  EXPECT_EQ(win::hookCount(WH_KEYBOARD), 1);
  TBX_ExitSession();
  EXPECT_EQ(win::hookCount(WH_KEYBOARD), 0);
  startSession();
  EXPECT_EQ(win::hookCount(WH_KEYBOARD), 0);
}

// The atom is added globally at start and deleted at exit, so a lookup by name then fails.
TEST_F(SessionTest, WindowFlagAtomIsHeldForTheSession) {
  startSession();
  ATOM atom = tbx::windowFlagAtom();
  EXPECT_NE(atom, 0);
  EXPECT_EQ(GlobalFindAtomA("TBX_wFlag"), atom);
  TBX_ExitSession();
  EXPECT_EQ(GlobalFindAtomA("TBX_wFlag"), 0);
}

}  // namespace

namespace {

// The session holds three brushes; TBX_InitColors rebuilds them from the current system colours
// and returns the third, which here follows COLOR_INACTIVECAPTION. After exit the brushes read
// null.
TEST_F(SessionTest, SessionBrushesFollowTheSystemColours) {
  startSession();
  HBRUSH first[3];
  for (int i = 0; i < 3; ++i) {
    first[i] = tbx::sessionBrush(i);
    EXPECT_NE(first[i], nullptr) << i;
  }
  int index = COLOR_INACTIVECAPTION;
  COLORREF green = RGB(0, 255, 0);
  SetSysColors(1, &index, &green);
  HBRUSH last = TBX_InitColors();
  EXPECT_EQ(last, tbx::sessionBrush(2));
  LOGBRUSH brush;
  ASSERT_EQ(GetObjectA(last, sizeof brush, &brush), static_cast<int>(sizeof brush));
  EXPECT_EQ(brush.lbColor, green);
  EXPECT_EQ(GetObjectA(first[0], sizeof brush, &brush), 0);  // the old ones are deleted
  TBX_ExitSession();
  EXPECT_EQ(tbx::sessionBrush(0), nullptr);
}

}  // namespace
