/*
 * OpenPicture, OpenCPicture, ClosePicture, KillPicture, StdPutPic and
 * DrawPicture's entry: the picture handle of the current port and the
 * opcode writer the drawing calls record through. A recorder keeps the
 * picture's real size (past 16 bits) and stops cleanly when memory runs out:
 * the picture then ends after its last whole opcode.
 */
#include <cstring>
#include <new>

#include "MacMemory.h"
#include "pictures/picture_format.h"
#include "pictures/picture_internal.h"
#include "pictures/recorder.h"
#include "quickdraw/port_extension.h"
#include "session/session.h"

namespace tbx {
namespace {

// Keeps the recorders of open pictures in one chain, innermost first, and routes recorded bytes
// into their picture handles. beginPicture creates a handle holding the 10-byte header, links a
// new recorder through newRecorder, seeds its state and writes the header opcodes. Drawing calls
// then reach the recorder through activeRecorder and put bytes through putPictureBytes, which goes
// to the port's own put-picture procedure or to appendToPicture. ClosePicture unlinks the recorder
// matching the port's current picture, ends the stream, restores the outer picture and frees the
// recorder. Each OpenPicture therefore needs a ClosePicture on the same port.
Recorder* gRecording = nullptr;  // innermost first

void appendToPicture(Recorder& rec, const void* data, size_t count) {
  Handle pic = rec.picture;
  // After one failed grow, nothing more is appended, so the picture never holds a partial opcode
  // past that point.
  if (rec.failed || pic == nullptr || count == 0) return;
  Size old = GetHandleSize(pic);
  SetHandleSize(pic, old + static_cast<Size>(count));
  if (MemError() != noErr || GetHandleSize(pic) != old + static_cast<Size>(count)) {
    // The picture keeps what it had; ClosePicture ends it there.
    rec.failed = true;
    return;
  }
  std::memcpy(*pic + old, data, count);
  // The size word holds only the low 16 bits. A 70000-byte picture records 4464 there, while the
  // handle keeps the real size.
  writeU16(reinterpret_cast<uint8_t*>(*pic), static_cast<uint16_t>(old + static_cast<Size>(count)));
}

void writeHeaderOpcodes(Recorder& rec, const uint8_t header[24]) {
  uint8_t start[6] = {0x00, 0x11, 0x02, 0xFF, 0x0C, 0x00};
  putPictureBytes(rec, start, sizeof start);
  putPictureBytes(rec, header, 24);
}

PicHandle beginPicture(const Rect& frame, const uint8_t header[24]) {
  GrafPtr port = currentPort();
  if (port == nullptr) return nullptr;
  // A zeroed handle of header size comes first. The recorder then owns it, and it is disposed of
  // here only if the recorder cannot be made.
  Handle pic = NewHandleClear(kPictureHeaderSize);
  if (pic == nullptr) return nullptr;
  Recorder* rec = newRecorder(port, pic);
  if (rec == nullptr) {
    DisposeHandle(pic);
    return nullptr;
  }
  uint8_t* p = reinterpret_cast<uint8_t*>(*pic);
  writeU16(p, kPictureHeaderSize);
  writeU16(p + 2, static_cast<uint16_t>(frame.top));
  writeU16(p + 4, static_cast<uint16_t>(frame.left));
  writeU16(p + 6, static_cast<uint16_t>(frame.bottom));
  writeU16(p + 8, static_cast<uint16_t>(frame.right));
  rec->headerWritten = true;
  startRecordingState(*rec);
  writeHeaderOpcodes(*rec, header);
  // Hides the pen while recording. ClosePicture's ShowPen balances it.
  HidePen();
  return reinterpret_cast<PicHandle>(pic);
}

}  // namespace

Recorder* recorderChain() { return gRecording; }

// Pushes the recorder in front of the chain and makes the picture the port's picSave, keeping the
// old picSave so ClosePicture can restore an enclosing picture.
Recorder* newRecorder(GrafPtr port, Handle picture) {
  Recorder* rec = new (std::nothrow) Recorder{};
  if (rec == nullptr) return nullptr;
  rec->port = port;
  rec->picture = picture;
  rec->outerPicSave = port->picSave;
  rec->outer = gRecording;
  gRecording = rec;
  port->picSave = picture;
  return rec;
}

Recorder* activeRecorder() {
  GrafPtr port = currentPort();
  if (port == nullptr || port->picSave == nullptr) return nullptr;
  // Drawing that builds a region or a polygon is not drawing: not recorded.
  if (port->rgnSave != nullptr || port->polySave != nullptr) return nullptr;
  for (Recorder* r = gRecording; r != nullptr; r = r->outer)
    if (r->port == port && r->picture == port->picSave) return r->scrap ? nullptr : r;
  return nullptr;
}

void putPictureBytes(Recorder& rec, const void* data, size_t count) {
  if (void* proc = customProc(rec.port, kPutPicProc)) {
    // The application's procedure takes 16-bit counts: long data goes in
    // pieces.
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t done = 0; done < count;) {
      // 70000 bytes go to the procedure as 32767, 32767 and 4466.
      short step = static_cast<short>(count - done < 0x7FFF ? count - done : 0x7FFF);
      reinterpret_cast<QDPutPicProcPtr>(proc)(p + done, step);
      done += static_cast<size_t>(step);
    }
    return;
  }
  appendToPicture(rec, data, count);
}

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI PicHandle OpenPicture(const Rect* picFrame) {
  if (picFrame == nullptr) return nullptr;
  uint8_t header[24] = {};
  // A version -1 header stores the frame as fixed-point values, each coordinate shifted into the
  // integer half, in left, top, right, bottom order.
  writeU16(header, 0xFFFF);  // version -1
  writeU32(header + 4, static_cast<uint32_t>(picFrame->left) << 16);
  writeU32(header + 8, static_cast<uint32_t>(picFrame->top) << 16);
  writeU32(header + 12, static_cast<uint32_t>(picFrame->right) << 16);
  writeU32(header + 16, static_cast<uint32_t>(picFrame->bottom) << 16);
  return beginPicture(*picFrame, header);
}

TBXAPI PicHandle OpenCPicture(const OpenCPicParams* newHeader) {
  if (newHeader == nullptr) return nullptr;
  uint8_t header[24] = {};
  writeU16(header, 0xFFFE);  // version -2
  writeU32(header + 4, static_cast<uint32_t>(newHeader->hRes));
  writeU32(header + 8, static_cast<uint32_t>(newHeader->vRes));
  const Rect& r = newHeader->srcRect;
  writeU16(header + 12, static_cast<uint16_t>(r.top));
  writeU16(header + 14, static_cast<uint16_t>(r.left));
  writeU16(header + 16, static_cast<uint16_t>(r.bottom));
  writeU16(header + 18, static_cast<uint16_t>(r.right));
  return beginPicture(r, header);
}

TBXAPI void StdPutPic(const void* dataPtr, short byteCount) {
  GrafPtr port = currentPort();
  if (port == nullptr || dataPtr == nullptr || byteCount <= 0) return;
  for (Recorder* r = gRecording; r != nullptr; r = r->outer)
    if (r->port == port && r->picture == port->picSave) {
      // Bytes for the scrap picture are dropped. A negative count has already returned, so the
      // cast only widens.
      if (!r->scrap) appendToPicture(*r, dataPtr, static_cast<size_t>(static_cast<uint16_t>(byteCount)));
      return;
    }
}

TBXAPI void ClosePicture(void) {
  GrafPtr port = currentPort();
  if (port == nullptr) return;
  Recorder** link = &gRecording;
  while (*link != nullptr && !((*link)->port == port && (*link)->picture == port->picSave)) link = &(*link)->outer;
  Recorder* rec = *link;
  if (rec == nullptr) return;
  *link = rec->outer;
  if (!rec->scrap) {
    Handle pic = rec->picture;
    // Padding to even length is done only when bytes go into the handle directly and the stream is
    // still intact.
    if (!rec->failed && customProc(port, kPutPicProc) == nullptr && (GetHandleSize(pic) & 1) != 0) {
      uint8_t pad = 0;
      appendToPicture(*rec, &pad, 1);
    }
    uint8_t end[2] = {0x00, 0xFF};
    if (rec->failed) {
      // Room for the end opcode was not there: the last opcode makes way
      // for it only when nothing else can; keep the stream whole.
      rec->failed = false;
      appendToPicture(*rec, end, 2);
      qdState().qdError = memFullErr;
    } else {
      putPictureBytes(*rec, end, 2);
    }
    // The size and frame are read back from the header bytes and stored again through the Picture
    // record's fields.
    if (rec->headerWritten && GetHandleSize(pic) >= static_cast<Size>(kPictureHeaderSize)) {
      uint8_t* p = reinterpret_cast<uint8_t*>(*pic);
      PicPtr header = reinterpret_cast<PicPtr>(*pic);
      uint16_t size = readU16(p);
      Rect frame{static_cast<short>(readU16(p + 2)), static_cast<short>(readU16(p + 4)),
                 static_cast<short>(readU16(p + 6)), static_cast<short>(readU16(p + 8))};
      header->picSize = static_cast<short>(size);
      header->picFrame = frame;
    }
    // ShowPen runs only for pictures that ran HidePen. Scrap pictures never did.
    ShowPen();
  }
  // The enclosing picture, or none, becomes the port's picture again before the recorder is freed.
  port->picSave = rec->outerPicSave;
  endRecordingState(*rec);
  delete rec;
}

TBXAPI void KillPicture(PicHandle myPicture) {
  if (myPicture != nullptr) DisposeHandle(reinterpret_cast<Handle>(myPicture));
}

// A handle carrying the scrap mark is drawn as a bitmap, and every other handle as an opcode
// stream.
TBXAPI void DrawPicture(PicHandle myPicture, const Rect* dstRect) {
  if (myPicture == nullptr || dstRect == nullptr) return;
  Handle h = reinterpret_cast<Handle>(myPicture);
  if (isScrapPicture(h))
    drawScrapPicture(h, *dstRect);
  else
    drawPictureStream(h, *dstRect);
}

}  // extern "C"
