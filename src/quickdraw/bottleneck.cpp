/*
 * The port's bottleneck procedures: filling QDProcs and CQDProcs records with
 * the standard procedures, wrapping the application's procedures for calling
 * (TBX_StdProcFix), and finding the procedure a drawing call must run.
 */
#include "quickdraw/port_extension.h"
#include "session/session.h"

namespace tbx {
namespace {

using AnyProc = void (*)();

// Maps an entry index of the 13-entry record to its standard procedure. An index that none of the
// constants names gives null, so the colour-only entries 13 to 19 of CQDProcs have no standard
// procedure.
AnyProc standardProc(int index) {
  switch (index) {
    case kTextProc: return reinterpret_cast<AnyProc>(&StdText);
    case kLineProc: return reinterpret_cast<AnyProc>(&StdLine);
    case kRectProc: return reinterpret_cast<AnyProc>(&StdRect);
    case kRRectProc: return reinterpret_cast<AnyProc>(&StdRRect);
    case kOvalProc: return reinterpret_cast<AnyProc>(&StdOval);
    case kArcProc: return reinterpret_cast<AnyProc>(&StdArc);
    case kPolyProc: return reinterpret_cast<AnyProc>(&StdPoly);
    case kRgnProc: return reinterpret_cast<AnyProc>(&StdRgn);
    case kBitsProc: return reinterpret_cast<AnyProc>(&StdBits);
    case kCommentProc: return reinterpret_cast<AnyProc>(&StdComment);
    case kTxMeasProc: return reinterpret_cast<AnyProc>(&StdTxMeas);
    case kGetPicProc: return reinterpret_cast<AnyProc>(&StdGetPic);
    case kPutPicProc: return reinterpret_cast<AnyProc>(&StdPutPic);
    default: return nullptr;
  }
}

// The procedure table seen as an array of entries, in record order.
AnyProc* entries(void* procs) { return static_cast<AnyProc*>(procs); }
// These checks let entries() index a record as a flat array of procedure pointers. A record of any
// other size fails to compile instead of being read past its end.
static_assert(sizeof(QDProcs) == 13 * sizeof(AnyProc), "QDProcs is 13 entries");
static_assert(sizeof(CQDProcs) == 20 * sizeof(AnyProc), "CQDProcs is 20 entries");

}  // namespace

// Gives the application's own procedure for an entry, or null when the caller should take the
// standard path. That happens with no port or table, an index outside the table (13 entries for
// old ports, 20 for colour ones), an empty entry, or an entry still holding the standard
// procedure.
void* customProc(GrafPtr port, int index) {
  if (port == nullptr || port->grafProcs == nullptr || index < 0) return nullptr;
  int count = isColourPort(port) ? 20 : 13;
  if (index >= count) return nullptr;
  AnyProc entry = entries(port->grafProcs)[index];
  if (entry == nullptr || entry == standardProc(index)) return nullptr;
  return reinterpret_cast<void*>(entry);
}

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI void SetStdProcs(QDProcs* procs) {
  if (procs == nullptr) return;
  for (int i = 0; i < 13; ++i) entries(procs)[i] = standardProc(i);
}

TBXAPI void SetStdCProcs(CQDProcs* procs) {
  if (procs == nullptr) return;
  for (int i = 0; i < 13; ++i) entries(procs)[i] = standardProc(i);
  // The colour-only entries are cleared because customProc and TBX_StdProcFix treat null as
  // standard for them.
  for (int i = 13; i < 20; ++i) entries(procs)[i] = nullptr;
}

// A nonzero flag replaces each application entry of the current port with what makeProc returns
// for it and hInstance. A zero flag passes each one to freeProc and restores the standard entry,
// even when direct procedures skip the wrap and free.
TBXAPI void TBX_StdProcFix(short flag) {
  GrafPtr port = currentPort();
  if (port == nullptr || extensionOf(port) == nullptr || port->grafProcs == nullptr) return;
  const TBX_SessionBlock& block = sessionBlock();
  bool direct = sessionFlag(kSessionDirectProcs);
  int count = isColourPort(port) ? 20 : 13;
  AnyProc* table = entries(port->grafProcs);
  for (int i = 0; i < count; ++i) {
    AnyProc standard = i < 13 ? standardProc(i) : nullptr;
    if (table[i] == nullptr || table[i] == standard) continue;
    if (flag != 0) {
      if (!direct && block.makeProc != nullptr)
        table[i] = reinterpret_cast<AnyProc>(
            block.makeProc(reinterpret_cast<void*>(table[i]), block.hInstance));
    } else {
      if (!direct && block.freeProc != nullptr) block.freeProc(reinterpret_cast<void*>(table[i]));
      table[i] = standard;
    }
  }
}

}  // extern "C"
