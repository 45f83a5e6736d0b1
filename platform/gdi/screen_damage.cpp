/*
 * The screen's damage: one bounding box, grown by each note and emptied by
 * the display that takes it.
 */
#include "gdi/screen_damage.h"

#include <algorithm>

#include "gdi/gdi_objects.h"

namespace win::gdi {
namespace {

// `box` means something only while `any` is set. `count` keeps growing through every take.
struct Damage {
  Box box = {0, 0, 0, 0};
  bool any = false;
  uint64_t count = 0;
};

Damage& damage() {
  static Damage instance;
  return instance;
}

}  // namespace

// Notes for other surfaces and empty boxes are ignored and not counted. Notes (0, 0, 5, 5) then
// (10, 2, 20, 8) leave (0, 0, 20, 8).
void noteDamage(const Surface& surface, const Box& box) {
  if (&surface != &screenSurface() || box.x1 >= box.x2 || box.y1 >= box.y2) return;
  Damage& d = damage();
  ++d.count;
  if (!d.any) {
    d.box = box;
    d.any = true;
    return;
  }
  d.box = Box{std::min(d.box.x1, box.x1), std::min(d.box.y1, box.y1), std::max(d.box.x2, box.x2),
              std::max(d.box.y2, box.y2)};
}

void noteWholeScreenDamage() {
  const Surface& s = screenSurface();
  noteDamage(s, Box{0, 0, s.width, s.height});
}

// The pending state is cleared before clipping, so a union lying wholly off the screen is dropped
// and false is returned.
bool takeScreenDamage(Box& out) {
  Damage& d = damage();
  if (!d.any) return false;
  d.any = false;
  const Surface& s = screenSurface();
  out = Box{std::max(d.box.x1, 0), std::max(d.box.y1, 0), std::min(d.box.x2, s.width), std::min(d.box.y2, s.height)};
  return out.x1 < out.x2 && out.y1 < out.y2;
}

uint64_t screenDamageCount() { return damage().count; }

}  // namespace win::gdi
