// The pictures subsystem's private calls between the recorder, the player
// and the picture tool.
#ifndef TBX_PICTURES_PICTURE_INTERNAL_H
#define TBX_PICTURES_PICTURE_INTERNAL_H

#include <cstddef>

#include "Quickdraw.h"

namespace tbx {

// Plays `picture` (handle header in host order) into the current port.
void drawPictureStream(Handle picture, const Rect& dstRect);

// The fault that stopped the last playback: offset in the opcode stream
// (from the handle's start) and what was wrong; nullptr when it played to
// its end.
struct PlaybackFault {
  size_t offset;
  const char* what;
};
const PlaybackFault* lastPlaybackFault();
void notePlaybackFault(size_t offset, const char* what);
void clearPlaybackFault();

// The clipboard's bitmap picture (scrap_picture.cpp): a handle with the
// bit HSetCBit sets; CopyBits fills it while it is the port's picture
// (true: the transfer was taken), DrawPicture draws it unscaled.
bool isScrapPicture(Handle h);
bool copyIntoScrapPicture(const BitMap* srcBits, const Rect& srcRect, const Rect& dstRect);
void drawScrapPicture(Handle h, const Rect& dstRect);

// Passes a comment to the port's comment procedure, else StdComment.
void handComment(short kind, short size, Handle data);

}  // namespace tbx

#endif
