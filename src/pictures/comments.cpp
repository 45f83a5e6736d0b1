/*
 * PicComment and StdComment: a comment goes to the port's comment
 * procedure when the application set one, else it is written into the
 * picture being recorded (its data big-endian for the kinds whose layout is
 * known, the caller's handle left as it was).
 */
#include "pictures/picture_internal.h"
#include "pictures/recorder.h"
#include "quickdraw/port_extension.h"

namespace tbx {

void handComment(short kind, short size, Handle data) {
  if (void* proc = customProc(currentPort(), kCommentProc)) {
    reinterpret_cast<QDCommentProcPtr>(proc)(kind, size, data);
    return;
  }
  StdComment(kind, size, data);
}

}  // namespace tbx

extern "C" {

TBXAPI void PicComment(short kind, short dataSize, Handle dataHandle) { tbx::handComment(kind, dataSize, dataHandle); }

TBXAPI void StdComment(short kind, short dataSize, Handle dataHandle) {
  tbx::recordComment(kind, dataSize, dataHandle);
  // NOT YET: the printer acts on line width, PostScript and rotation
  // comments while a print job draws.
}

}  // extern "C"
