/*
 * The Scrap Manager over the clipboard: the information record, and each
 * call walking the clipboard's formats through the application's scrap
 * procedure (proc(operation, format, hdc, destination, type, arg6, arg7)).
 * The busy flag covers the library's own closing and emptying, whose change
 * notification comes back into the application while the call runs.
 */
#include "Scrap.h"
#include "scrap/scrap_internal.h"

#include "MacErrors.h"
#include "TBXLib.h"
#include "quickdraw/port_extension.h"
#include "session/session.h"
#include "session/session_state.h"
#include "windows.h"

namespace tbx {
namespace {

using ScrapProc = SInt32 (*)(SInt32 operation, SInt32 format, HDC hdc, void* destination, SInt32 type, void* arg6,
                             void* arg7);

static_assert(sizeof(ScrapInfoLayout) == sizeof(ScrapStuff), "the session's slot holds the published record");

unsigned char gScrapName[] = "\x09scrapfile";
bool gBusy = false;
// The code the scrap calls return when the clipboard cannot be opened.
constexpr SInt32 kClipboardInUse = -45;
// The scrap count at the last resume; the start counts as one.
constexpr SInt16 kFirstScrapCount = 1;
SInt16 gResumeCount = kFirstScrapCount;

// The information record lives in the session's globals, where the
// application may have bound its own storage.
ScrapStuff& info() { return *static_cast<ScrapStuff*>(globalSlot(kSlotScrapInfo)); }

ScrapProc scrapProc() { return reinterpret_cast<ScrapProc>(scrapProcedure()); }

HDC currentDeviceContext() { return qdState().currentDC; }

bool openClipboard() { return OpenClipboard(sessionBlock().hwndMain) != FALSE; }

void closeClipboard() {
  gBusy = true;
  CloseClipboard();
  gBusy = false;
}

void noteChange() {
  ScrapStuff& record = info();
  record.scrapSize = 0;
  record.scrapHandle = 0;
  record.scrapCount = static_cast<SInt16>(record.scrapCount + 1);
  record.scrapState = 0;
}

}  // namespace

void scrapReset() {
  info() = ScrapStuff{0, 0, kFirstScrapCount, 0, gScrapName};
  gBusy = false;
  gResumeCount = kFirstScrapCount;
}

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI PScrapStuff InfoScrap(void) { return &info(); }

TBXAPI SInt32 ZeroScrap(void) {
  // A clipboard that cannot be opened is reported (the count does not move).
  if (!openClipboard()) return kClipboardInUse;
  gBusy = true;
  EmptyClipboard();
  gBusy = false;
  closeClipboard();
  noteChange();
  return noErr;
}

TBXAPI SInt32 GetScrap(Handle destination, ResType type, SInt32* offset) {
  SInt32 ignored = 0;
  if (offset == nullptr) offset = &ignored;
  *offset = 0;
  if (!openClipboard()) return kClipboardInUse;
  SInt32 result = noTypeErr;
  if (ScrapProc proc = scrapProc()) {
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
      if (proc(kScrapProcGet, static_cast<SInt32>(format), currentDeviceContext(), destination,
               static_cast<SInt32>(type), offset, &result) != 0)
        break;
      ++*offset;
    }
  }
  closeClipboard();
  return result;
}

TBXAPI SInt32 PutScrap(SInt32 length, ResType type, const void* source) {
  if (!openClipboard()) return kClipboardInUse;
  SInt32 ok = 0;
  if (ScrapProc proc = scrapProc())
    ok = proc(kScrapProcPut, 0, currentDeviceContext(), nullptr, static_cast<SInt32>(type),
              const_cast<void*>(source), &length);
  closeClipboard();
  return ok != 0 ? SInt32{noErr} : SInt32{noScrapErr};
}

TBXAPI SInt32 LoadScrap(void) { return noErr; }
TBXAPI SInt32 LodeScrap(void) { return noErr; }

TBXAPI SInt32 UnloadScrap(void) {
  info().scrapState = 0;
  return noErr;
}
TBXAPI SInt32 UnlodeScrap(void) { return UnloadScrap(); }

TBXAPI void TBX_DrawClipboard(void) {
  if (gBusy || !openClipboard()) return;
  noteChange();
  if (ScrapProc proc = scrapProc()) {
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format))
      if (proc(kScrapProcChanged, static_cast<SInt32>(format), currentDeviceContext(), nullptr, 0, nullptr,
               nullptr) != 0)
        break;
  }
  closeClipboard();
}

TBXAPI Boolean TBX_ScrapActivate(Boolean resuming) {
  SInt16 count = info().scrapCount;
  bool changed = count != gResumeCount;
  if (resuming != 0) gResumeCount = count;
  if (ScrapProc proc = scrapProc())
    proc(resuming != 0 ? SInt32{kScrapProcResume} : SInt32{kScrapProcSuspend}, changed ? 1 : 0,
         currentDeviceContext(), nullptr, 0, nullptr, nullptr);
  return changed ? 1 : 0;
}

}  // extern "C"
