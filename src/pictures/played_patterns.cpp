/*
 * The pixel patterns a picture sets while it plays. The port's own
 * patterns (made with the port, disposed with it) stay the port's while
 * the playback's are installed, and take the picture's last patterns at
 * the end.
 */
#include "pictures/played_patterns.h"

#include <initializer_list>

#include "MacMemory.h"

namespace tbx {
namespace {

PixPatHandle portPattern(CGrafPtr port, BrushKind kind) {
  return kind == kPenBrush ? port->pnPixPat : port->bkPixPat;
}

void installInPort(BrushKind kind, PixPatHandle pp) {
  if (kind == kPenBrush)
    PenPixPat(pp);
  else
    BackPixPat(pp);
}

// Makes `pp` a port's own pattern: no pixel map or data (a full pattern
// keeps its old-style bytes), disposed of with the port.
void becomeOwnPattern(PortExtension& ext, BrushKind kind, PixPatHandle pp) {
  PixPat& p = **pp;
  DisposePixMap(p.patMap);
  for (Handle h : {p.patData, p.patXData, p.patXMap})
    if (h != nullptr) DisposeHandle(h);
  p.patMap = nullptr;
  p.patData = p.patXData = p.patXMap = nullptr;
  if (p.patType == 1) p.patType = 0;
  ext.ownPatterns[kind] = pp;
}

}  // namespace

void PlayedPatterns::install(BrushKind kind, PixPatHandle pp) {
  if (kind != kFillBrush) {
    PortExtension* ext = currentExtension();
    if (ext == nullptr || !isColourPort(ext->port)) {
      DisposePixPat(pp);
      return;
    }
    installInPort(kind, pp);
  }
  if (played_[kind] != nullptr) DisposePixPat(played_[kind]);
  played_[kind] = pp;
  if (kind == kFillBrush) fillInUse_ = true;
}

void PlayedPatterns::handBack() {
  PortExtension* ext = currentExtension();
  for (BrushKind kind : {kPenBrush, kBackBrush}) {
    PixPatHandle pp = played_[kind];
    played_[kind] = nullptr;
    if (pp == nullptr) continue;
    if (ext == nullptr || !isColourPort(ext->port) || portPattern(asColour(ext->port), kind) != pp) {
      DisposePixPat(pp);
      continue;
    }
    PixPatHandle own = ext->ownPatterns[kind];
    if (own == nullptr) {
      // An installed pattern took the place of the port's own one.
      becomeOwnPattern(*ext, kind, pp);
      continue;
    }
    installInPort(kind, own);
    if ((**pp).patType == 2) {
      RGBColor rgb = (**pp).patRGB;
      MakeRGBPat(own, &rgb);
    } else {
      Pattern bytes = (**pp).pat1Data;
      if (kind == kPenBrush)
        PenPat(&bytes);
      else
        BackPat(&bytes);
    }
    DisposePixPat(pp);
  }
  if (played_[kFillBrush] != nullptr) DisposePixPat(played_[kFillBrush]);
  played_[kFillBrush] = nullptr;
  fillInUse_ = false;
}

}  // namespace tbx
