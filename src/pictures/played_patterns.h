/*
 * The pixel patterns a picture sets while it plays: made by the playback,
 * installed in the port as its pen and background patterns (the fill is
 * only used), and at the end handed to the port as its own patterns.
 */
#ifndef TBX_PICTURES_PLAYED_PATTERNS_H
#define TBX_PICTURES_PLAYED_PATTERNS_H

#include "Quickdraw.h"
#include "quickdraw/port_extension.h"

namespace tbx {

class PlayedPatterns {
 public:
  PlayedPatterns() = default;
  PlayedPatterns(const PlayedPatterns&) = delete;
  PlayedPatterns& operator=(const PlayedPatterns&) = delete;

  // Takes `pp` (made by the playback) as the pen, background or fill.
  void install(BrushKind kind, PixPatHandle pp);
  // The fill pattern set by the picture's last fill opcode, nullptr when
  // that was an old-style one.
  PixPatHandle fill() const { return fillInUse_ ? played_[kFillBrush] : nullptr; }
  void useOldStyleFill() { fillInUse_ = false; }
  // The port keeps what the picture left as its pen and background, in its
  // own patterns; the playback's handles go.
  void handBack();

 private:
  PixPatHandle played_[3] = {};
  bool fillInUse_ = false;
};

}  // namespace tbx

#endif
