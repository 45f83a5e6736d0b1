/*
 * Region handles in their three forms (rectangle, engine region, 1-bit
 * mask): reading a handle safely, changing its form, creation, copying,
 * offsets and insets, the point, rectangle, equality and emptiness tests,
 * clip selection and the library's region calls.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "quickdraw/memory_glue.h"
#include "quickdraw/region_internal.h"
#include "session/session.h"

namespace tbx {
namespace {

// Coordinates are kept within ±16383.
short clampCoordinate(int value) {
  if (value > 16383) return 16383;
  if (value < -16383) return -16383;
  return static_cast<short>(value);
}

// The marker regions are real engine regions but only tag a handle's form, so they are excluded
// before the object type test. A zero reference is never an engine region.
bool isEngineHandle(UInt32 reference) {
  if (reference == 0) return false;
  QuickDrawState& qd = qdState();
  HRGN h = handleFrom<HRGN>(reference);
  if (h == qd.rectMarker || h == qd.maskMarker || h == qd.clipScratch) return false;
  return GetObjectType(h) == OBJ_REGION;
}

Handle maskHandleOf(RgnHandle rgn) {
  Handle mask;
  // The mask handle sits right after the plain record in a mask-form handle. memcpy is used
  // because that offset may not be aligned for a pointer.
  std::memcpy(&mask, regionBytes(rgn) + kPlainRegionSize, sizeof(mask));
  return mask;
}

void setMaskHandle(RgnHandle rgn, Handle mask) {
  std::memcpy(regionBytes(rgn) + kPlainRegionSize, &mask, sizeof(mask));
}

// Releases what the region owns; an unrecognised reference is left alone.
void releaseContents(RgnHandle rgn, const RegionView& view) {
  if (view.form == RegionForm::Engine && view.engine != nullptr) {
    forgetRegionOwner(ownerKey(view.engine));
    DeleteObject(view.engine);
  } else if (view.form == RegionForm::Mask && view.mask != nullptr) {
    QuickDrawState& qd = qdState();
    // If this mask's converted engine region is cached, it is deleted too, so a later mask at the
    // same address cannot hit a stale entry.
    if (qd.cachedMask == view.mask) {
      DeleteObject(qd.cachedMaskEngine);
      qd.cachedMask = nullptr;
      qd.cachedMaskEngine = nullptr;
    }
    forgetRegionOwner(ownerKey(view.mask));
    qdDisposeHandle(view.mask);
    setMaskHandle(rgn, nullptr);
  }
}

// Turns a handle into the rectangle of its box without touching what its
// reference names (which belongs to another region, or to no one).
void dropReference(RgnHandle rgn) {
  if (qdHandleSize(reinterpret_cast<Handle>(rgn)) != kPlainRegionSize) {
    qdSetHandleSize(reinterpret_cast<Handle>(rgn), kPlainRegionSize);
    // If resizing fails and the handle is still too small, nothing is written.
    if (qdHandleSize(reinterpret_cast<Handle>(rgn)) < kPlainRegionSize) return;
  }
  RegionRecord& rec = recordOf(rgn);
  rec.rgnSize = 10;
  rec.reference = handleBits(qdState().rectMarker);
}

// A handle copied byte for byte shares its original's engine region or
// mask: give it its own copy (a mask whose owner is gone is never read).
// An engine region no region owns is adopted.
void claimContents(RgnHandle rgn, RegionView& view) {
  if (view.form == RegionForm::Engine) {
    RgnHandle owner = regionOwner(ownerKey(view.engine));
    if (owner == rgn) return;
    if (owner == nullptr) {
      // If ownership cannot be recorded, the view falls back to a plain rectangle and the record
      // is left unchanged.
      if (!setRegionOwner(ownerKey(view.engine), rgn)) view.form = RegionForm::Rectangle, view.engine = nullptr;
      return;
    }
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    if (copy != nullptr) CombineRgn(copy, view.engine, view.engine, RGN_COPY);
    if (copy == nullptr || !setRegionOwner(ownerKey(copy), rgn)) {
      if (copy != nullptr) DeleteObject(copy);
      dropReference(rgn);
      view = RegionView{RegionForm::Rectangle, view.box, nullptr, nullptr};
      return;
    }
    recordOf(rgn).reference = handleBits(copy);
    view.engine = copy;
    return;
  }
  if (view.form != RegionForm::Mask || view.mask == nullptr) return;
  RgnHandle owner = regionOwner(ownerKey(view.mask));
  if (owner == rgn) return;
  // A mask whose owner is gone is not copied. The region drops to its box.
  Handle copy = owner != nullptr ? qdCopyHandle(view.mask) : nullptr;
  if (copy == nullptr || !setRegionOwner(ownerKey(copy), rgn)) {
    if (copy != nullptr) qdDisposeHandle(copy);
    setMaskHandle(rgn, nullptr);
    dropReference(rgn);
    view = RegionView{RegionForm::Rectangle, view.box, nullptr, nullptr};
    return;
  }
  setMaskHandle(rgn, copy);
  view.mask = copy;
}

RECT winRect(const Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// Region boxes are 16-bit, so an engine region is kept inside the 16-bit
// plane: a part moved or grown past it is cut off, and the box, the point
// tests and drawing agree on what is left.
constexpr RECT kPlane{-32768, -32768, 32767, 32767};

// For example, 32000 + 1000 gives 32767.
int16_t saturate16(int value) { return static_cast<int16_t>(std::clamp(value, -32768, 32767)); }

// A region reaching past the 16-bit plane is cut to it in place, and then its box is read again.
// kind receives GetRgnBox's result, so callers can tell null, simple and complex regions apart.
Rect boxOfEngine(HRGN engine, int* kind) {
  RECT box{0, 0, 0, 0};
  int result = GetRgnBox(engine, &box);
  if (result != NULLREGION && result != ERROR &&
      (box.left < kPlane.left || box.top < kPlane.top || box.right > kPlane.right || box.bottom > kPlane.bottom)) {
    HRGN plane = CreateRectRgn(kPlane.left, kPlane.top, kPlane.right, kPlane.bottom);
    if (plane != nullptr) {
      CombineRgn(engine, engine, plane, RGN_AND);
      DeleteObject(plane);
    }
    result = GetRgnBox(engine, &box);
  }
  if (kind != nullptr) *kind = result;
  if (result == NULLREGION || result == ERROR) return emptyRect();
  return Rect{static_cast<short>(box.top), static_cast<short>(box.left),
              static_cast<short>(box.bottom), static_cast<short>(box.right)};
}

bool sameBox(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// The bits of two masks of one size, padding left out.
bool sameMaskBits(const MaskView& a, const MaskView& b) {
  // For example, width 13 gives 1 whole byte and 5 remaining bits: 0xFF00 >> 5 is 0x7F8, which
  // truncates to 0xF8, the top five bits.
  int wholeBytes = a.width / 8, rest = a.width % 8;
  uint8_t lastMask = static_cast<uint8_t>(0xFF00 >> rest);
  for (int y = 0; y < a.height; ++y) {
    const uint8_t* ra = a.rows + static_cast<long>(y) * a.stride;
    const uint8_t* rb = b.rows + static_cast<long>(y) * b.stride;
    if (std::memcmp(ra, rb, static_cast<size_t>(wholeBytes)) != 0) return false;
    if (rest != 0 && ((ra[wholeBytes] ^ rb[wholeBytes]) & lastMask) != 0) return false;
  }
  return true;
}

}  // namespace

Rect emptyRect() { return Rect{0, 0, 0, 0}; }

bool sectRect(const Rect& a, const Rect& b, Rect& out) {
  Rect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
         std::min(a.right, b.right)};
  if (rectEmpty(r)) {
    out = emptyRect();
    return false;
  }
  out = r;
  return true;
}

Rect unionRect(const Rect& a, const Rect& b) {
  return Rect{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
              std::max(a.right, b.right)};
}

// Accepts only a 40-byte header for a 1-bit, single-plane, uncompressed bitmap, with both sizes
// from 1 to 32767. Anything else yields an invalid view.
MaskView viewMask(Handle mask) {
  MaskView view{false, 0, 0, 0, nullptr};
  if (mask == nullptr || *mask == nullptr) return view;
  Size size = qdHandleSize(mask);
  if (size < kMaskHeaderSize) return view;
  BITMAPINFOHEADER header;
  std::memcpy(&header, *mask, sizeof(header));
  if (header.biSize != 40 || header.biBitCount != 1 || header.biPlanes != 1 ||
      header.biCompression != BI_RGB || header.biWidth <= 0 || header.biHeight <= 0 ||
      header.biWidth > 32767 || header.biHeight > 32767)
    return view;
  // Rows are padded to 32 bits, so width 13 gives a stride of 4 and width 33 gives 8. The size
  // check below ensures every row is present.
  int stride = ((header.biWidth + 31) / 32) * 4;
  if (size < kMaskHeaderSize + static_cast<Size>(stride) * header.biHeight) return view;
  view = MaskView{true, static_cast<int>(header.biWidth), static_cast<int>(header.biHeight), stride,
                  reinterpret_cast<const uint8_t*>(*mask) + kMaskHeaderSize};
  return view;
}

// A null handle, or one under 10 bytes, reads as an empty rectangle. A shorter-than-plain handle
// gives only its box. Reading is not passive: claimContents may copy or adopt the engine region or
// mask it finds.
RegionView viewRegion(RgnHandle rgn) {
  RegionView view{RegionForm::Rectangle, emptyRect(), nullptr, nullptr};
  if (rgn == nullptr || *rgn == nullptr) return view;
  Size size = qdHandleSize(reinterpret_cast<Handle>(rgn));
  if (size < 10) return view;
  MacRegion header;
  std::memcpy(&header, *rgn, sizeof(header));
  view.box = header.rgnBBox;
  if (size < kPlainRegionSize) return view;
  UInt32 reference;
  std::memcpy(&reference, regionBytes(rgn) + 10, sizeof(reference));
  QuickDrawState& qd = qdState();
  // A plain-size record with an rgnSize of 10 is an engine region only when its reference names a
  // live non-marker region. Any other reference reads as a rectangle.
  if (size == kPlainRegionSize && header.rgnSize == 10) {
    if (isEngineHandle(reference)) {
      view.form = RegionForm::Engine;
      view.engine = handleFrom<HRGN>(reference);
      claimContents(rgn, view);
    }
    return view;
  }
  if (size == kMaskRegionSize && header.rgnSize == 14 && qd.maskMarker != nullptr &&
      reference == handleBits(qd.maskMarker)) {
    view.form = RegionForm::Mask;
    view.mask = maskHandleOf(rgn);
    claimContents(rgn, view);
    // A mask that fails validation reads with a null mask, which stands for its whole box.
    if (view.form == RegionForm::Mask && !viewMask(view.mask).valid) view.mask = nullptr;
  }
  return view;
}

// Ownership is recorded before the record is changed. On failure the caller still owns the engine
// region. The box is not touched.
bool attachEngine(RgnHandle rgn, HRGN engine) {
  if (qdHandleSize(reinterpret_cast<Handle>(rgn)) != kPlainRegionSize) return false;
  if (!setRegionOwner(ownerKey(engine), rgn)) return false;
  RegionRecord& rec = recordOf(rgn);
  rec.rgnSize = 10;
  rec.reference = handleBits(engine);
  return true;
}

// A null mask is allowed and makes a mask region that is just its box. If the resize fails, the
// ownership just recorded is undone.
bool attachMask(RgnHandle rgn, Handle mask) {
  if (mask != nullptr && !setRegionOwner(ownerKey(mask), rgn)) return false;
  if (!qdSetHandleSize(reinterpret_cast<Handle>(rgn), kMaskRegionSize)) {
    if (mask != nullptr) forgetRegionOwner(ownerKey(mask));
    return false;
  }
  RegionRecord& rec = recordOf(rgn);
  rec.rgnSize = 14;
  rec.reference = handleBits(qdState().maskMarker);
  setMaskHandle(rgn, mask);
  return true;
}

// The cache holds one entry, keyed by both the mask handle and the box.
HRGN convertedMask(const RegionView& view) {
  QuickDrawState& qd = qdState();
  // A mask region without a bitmap is its box: (nullptr, box) is a key too.
  if (qd.cachedMask == view.mask && qd.cachedMaskEngine != nullptr && sameBox(qd.cachedMaskBox, view.box))
    return qd.cachedMaskEngine;
  return nullptr;
}

// The cached engine region belongs to the cache, so callers must not delete it. Converting a new
// mask deletes the previous entry.
HRGN cachedMaskEngine(const RegionView& view) {
  QuickDrawState& qd = qdState();
  if (HRGN engine = convertedMask(view)) return engine;
  HRGN engine = maskToEngine(view);
  if (engine == nullptr) return nullptr;
  if (qd.cachedMaskEngine != nullptr) DeleteObject(qd.cachedMaskEngine);
  qd.cachedMask = view.mask;
  qd.cachedMaskBox = view.box;
  qd.cachedMaskEngine = engine;
  return engine;
}

bool regionsReady() { return qdState().rectMarker != nullptr; }

// Three empty engine regions whose handles serve only as tags and as the shared clip scratch
// region.
void createMarkers() {
  QuickDrawState& qd = qdState();
  qd.rectMarker = CreateRectRgn(0, 0, 0, 0);
  qd.maskMarker = CreateRectRgn(0, 0, 0, 0);
  qd.clipScratch = CreateRectRgn(0, 0, 0, 0);
}

// Also clears the mask cache, the buffer of mask rectangles and the ownership table.
void releaseMarkers() {
  QuickDrawState& qd = qdState();
  for (HRGN* marker : {&qd.rectMarker, &qd.maskMarker, &qd.clipScratch, &qd.cachedMaskEngine}) {
    if (*marker != nullptr) DeleteObject(*marker);
    *marker = nullptr;
  }
  qd.cachedMask = nullptr;
  std::free(qd.maskRects);
  qd.maskRects = nullptr;
  qd.maskRectsSize = 0;
  releaseRegionOwners();
}

// Releases the old contents first, then shrinks the handle to plain size. If the shrink fails but
// the handle is still large enough, the record is written in place. The box is stored as given,
// without normalising.
void setRegionRect(RgnHandle rgn, const Rect& box) {
  if (rgn == nullptr || *rgn == nullptr) return;
  RegionView view = viewRegion(rgn);
  releaseContents(rgn, view);
  if (qdHandleSize(reinterpret_cast<Handle>(rgn)) != kPlainRegionSize &&
      !qdSetHandleSize(reinterpret_cast<Handle>(rgn), kPlainRegionSize) &&
      qdHandleSize(reinterpret_cast<Handle>(rgn)) < kPlainRegionSize)
    return;
  RegionRecord& rec = recordOf(rgn);
  rec.rgnSize = 10;
  rec.rgnBBox = box;
  rec.reference = handleBits(qdState().rectMarker);
}

// The returned engine region belongs to the region and must not be deleted by the caller. An empty
// or inverted rectangle becomes an empty engine region at (0,0,0,0).
HRGN engineRegionOf(RgnHandle rgn) {
  if (rgn == nullptr || *rgn == nullptr) return nullptr;
  RegionView view = viewRegion(rgn);
  if (view.form == RegionForm::Engine) return view.engine;
  HRGN engine;
  if (view.form == RegionForm::Mask) {
    engine = maskToEngine(view);
  } else {
    Rect box = rectEmpty(view.box) ? emptyRect() : view.box;
    engine = CreateRectRgn(box.left, box.top, box.right, box.bottom);
  }
  if (engine == nullptr) return nullptr;
  Rect box = view.box;
  setRegionRect(rgn, box);  // a plain 14-byte record first
  if (qdHandleSize(reinterpret_cast<Handle>(rgn)) != kPlainRegionSize) {
    DeleteObject(engine);
    return nullptr;
  }
  if (!attachEngine(rgn, engine)) {
    DeleteObject(engine);
    return nullptr;
  }
  return engine;
}

// Only engine regions change shape outside the record, so only they need their box re-read.
void refreshBox(RgnHandle rgn) {
  RegionView view = viewRegion(rgn);
  if (view.form == RegionForm::Engine) recordOf(rgn).rgnBBox = boxOfEngine(view.engine, nullptr);
}

// An engine region that has become empty or a single rectangle is turned back into rectangle form,
// releasing the engine region.
void normaliseEngine(RgnHandle rgn) {
  RegionView view = viewRegion(rgn);
  if (view.form != RegionForm::Engine) return;
  int kind = ERROR;
  Rect box = boxOfEngine(view.engine, &kind);
  recordOf(rgn).rgnBBox = box;
  if (kind == NULLREGION || kind == SIMPLEREGION) setRegionRect(rgn, box);
}

// Takes ownership of the engine region. If it cannot be attached, it is deleted here.
void adoptEngine(RgnHandle rgn, HRGN engine) {
  RegionView view = viewRegion(rgn);
  if (view.form == RegionForm::Engine && view.engine == engine) {
    normaliseEngine(rgn);
    return;
  }
  setRegionRect(rgn, view.box);
  if (!attachEngine(rgn, engine)) {
    DeleteObject(engine);
    return;
  }
  normaliseEngine(rgn);
}

// Returns null if NewRgn fails.
RgnHandle newRectRegion(const Rect& r) {
  RgnHandle rgn = NewRgn();
  if (rgn != nullptr)
    SetRectRg(rgn, clampCoordinate(r.left), clampCoordinate(r.top), clampCoordinate(r.right),
              clampCoordinate(r.bottom));
  return rgn;
}

// Returns 2 when a rectangle was selected and 3 for an engine region or mask. It returns 1 when
// nothing could be selected or the clip is empty. The shared scratch region can be reused because
// SelectClipRgn keeps its own copy.
short selectClipRegion(HDC dc, RgnHandle rgn) {
  QuickDrawState& qd = qdState();
  RegionView view = viewRegion(rgn);
  HRGN selected = view.engine;
  short kind = 3;
  if (view.form == RegionForm::Rectangle) {
    Rect box = rectEmpty(view.box) ? emptyRect() : view.box;
    SetRectRgn(qd.clipScratch, box.left, box.top, box.right, box.bottom);
    selected = qd.clipScratch;
    kind = 2;
  } else if (view.form == RegionForm::Mask) {
    // A mask clips to its pixels, not only to its box.
    selected = cachedMaskEngine(view);
  }
  if (selected == nullptr) return 1;
  int result = SelectClipRgn(dc, selected);
  if (result == NULLREGION) return 1;
  return kind;
}

// Under scaling, rotation or flip, the region becomes the transformed rectangle of its box, and
// savedBox keeps the old box. A pure translation offsets the region in place. regionFromDevice
// must follow with the same transform and savedBox.
void regionToDevice(RgnHandle rgn, const DrawingTransform& t, Rect& savedBox) {
  RegionView view = viewRegion(rgn);
  savedBox = view.box;
  bool turns = t.rotation != 0 || (t.flip & 3) != 0;
  if (t.scaling || turns) {
    Rect box = view.box;
    if (!rectEmpty(box)) transformRect(t, box);
    setRegionRect(rgn, box);
  } else if (t.active) {
    OffsetRg(rgn, static_cast<short>(t.dstH - t.srcH), static_cast<short>(t.dstV - t.srcV));
  }
}

void regionFromDevice(RgnHandle rgn, const DrawingTransform& t, const Rect& savedBox) {
  bool turns = t.rotation != 0 || (t.flip & 3) != 0;
  if (t.scaling || turns) {
    // After a scaled or turned pass the region is the rectangle of savedBox.
    setRegionRect(rgn, savedBox);
  } else if (t.active) {
    OffsetRg(rgn, static_cast<short>(t.srcH - t.dstH), static_cast<short>(t.srcV - t.dstV));
  }
}

}  // namespace tbx

using namespace tbx;

extern "C" {

// Returns null if allocation fails. A new region is an empty rectangle tagged with the rectangle
// marker.
TBXAPI RgnHandle NewRgn(void) {
  auto rgn = reinterpret_cast<RgnHandle>(qdNewHandle(kPlainRegionSize));
  if (rgn == nullptr) return nullptr;
  RegionRecord& rec = recordOf(rgn);
  rec.rgnSize = 10;
  rec.rgnBBox = emptyRect();
  rec.reference = handleBits(qdState().rectMarker);
  return rgn;
}

TBXAPI void DisposeRgn(RgnHandle rgn) {
  if (rgn == nullptr) return;
  if (*rgn != nullptr) releaseContents(rgn, viewRegion(rgn));
  qdDisposeHandle(reinterpret_cast<Handle>(rgn));
}

TBXAPI void SetRectRg(RgnHandle rgn, short left, short top, short right, short bottom) {
  setRegionRect(rgn, Rect{top, left, bottom, right});
}

TBXAPI void RectRgn(RgnHandle rgn, const Rect* r) {
  if (r != nullptr) setRegionRect(rgn, *r);
}

TBXAPI void SetEmptyRgn(RgnHandle rgn) { setRegionRect(rgn, emptyRect()); }

TBXAPI void CopyRg(RgnHandle src, RgnHandle dst) {
  // Copying a region onto itself, or a null one, does nothing.
  if (src == dst || src == nullptr || dst == nullptr || *src == nullptr || *dst == nullptr) return;
  RegionView from = viewRegion(src);
  switch (from.form) {
    case RegionForm::Rectangle:
      setRegionRect(dst, from.box);
      return;
    case RegionForm::Mask: {
      // The copy is taken before setRegionRect releases the destination's contents. If copying
      // fails, the destination keeps only the box.
      Handle copy = from.mask != nullptr ? qdCopyHandle(from.mask) : nullptr;
      setRegionRect(dst, from.box);
      if (from.mask != nullptr && copy == nullptr) return;  // the box stands in
      if (!attachMask(dst, copy) && copy != nullptr) qdDisposeHandle(copy);
      return;
    }
    case RegionForm::Engine: {
      RegionView to = viewRegion(dst);
      // The destination's own engine region is reused when it has one. adoptEngine then normalises
      // the result.
      HRGN engine = to.form == RegionForm::Engine ? to.engine : CreateRectRgn(0, 0, 0, 0);
      if (engine == nullptr) {
        setRegionRect(dst, from.box);
        return;
      }
      CombineRgn(engine, from.engine, from.engine, RGN_COPY);
      adoptEngine(dst, engine);
      return;
    }
  }
}

TBXAPI void OffsetRg(RgnHandle rgn, short dh, short dv) {
  // A zero shift returns at once.
  if (rgn == nullptr || *rgn == nullptr || (dh == 0 && dv == 0)) return;
  RegionView view = viewRegion(rgn);
  if (view.form == RegionForm::Mask && !rectEmpty(view.box)) {
    // A mask pushed past the plane would be squeezed into what is left of
    // its box: cut it as an engine region instead.
    const Rect& b = view.box;
    if (b.left + dh < -32768 || b.right + dh > 32767 || b.top + dv < -32768 || b.bottom + dv > 32767) {
      if (engineRegionOf(rgn) != nullptr) view = viewRegion(rgn);
    }
  }
  if (view.form == RegionForm::Engine) {
    OffsetRgn(view.engine, dh, dv);
    refreshBox(rgn);
    return;
  }
  if (qdHandleSize(reinterpret_cast<Handle>(rgn)) < 10) return;
  Rect& box = reinterpret_cast<MacRegion*>(*rgn)->rgnBBox;
  // Box coordinates saturate rather than wrap.
  box.left = saturate16(box.left + dh);
  box.right = saturate16(box.right + dh);
  box.top = saturate16(box.top + dv);
  box.bottom = saturate16(box.bottom + dv);
}

TBXAPI Boolean PtInRgn(Point pt, RgnHandle rgn) {
  RegionView view = viewRegion(rgn);
  const Rect& b = view.box;
  bool inBox = pt.h >= b.left && pt.h < b.right && pt.v >= b.top && pt.v < b.bottom;
  switch (view.form) {
    case RegionForm::Rectangle: return inBox;
    case RegionForm::Engine: return PtInRegion(view.engine, pt.h, pt.v) ? 1 : 0;
    case RegionForm::Mask: {
      if (!inBox) return 0;
      MaskView mask = viewMask(view.mask);
      if (!mask.valid) return 1;
      // The point is scaled from the box to mask pixels. For example, with box width 100, mask
      // width 50 and an offset of 31, x is 15.
      int x = static_cast<int>(static_cast<long>(pt.h - b.left) * mask.width / (b.right - b.left));
      int y = static_cast<int>(static_cast<long>(pt.v - b.top) * mask.height / (b.bottom - b.top));
      return mask.inside(x, y) ? 1 : 0;
    }
  }
  return 0;
}

TBXAPI Boolean RectInRgn(const Rect* r, RgnHandle rgn) {
  // An empty rectangle is never in a region.
  if (r == nullptr || rectEmpty(*r)) return 0;
  RegionView view = viewRegion(rgn);
  if (view.form == RegionForm::Engine) {
    // Both sides keep the right and bottom edges outside, so the rectangle
    // is passed as it is.
    RECT wr = winRect(*r);
    return RectInRegion(view.engine, &wr) ? 1 : 0;
  }
  const Rect& b = view.box;
  if (rectEmpty(b)) return 0;  // an inverted box still holds no pixel
  return (r->left < b.right && r->right > b.left && r->top < b.bottom && r->bottom > b.top) ? 1 : 0;
}

TBXAPI Boolean EmptyRgn(RgnHandle rgn) {
  RegionView view = viewRegion(rgn);
  // A mask with a non-empty box is scanned pixel by pixel. A mask with no set pixel is collapsed
  // to the empty rectangle.
  if (view.form != RegionForm::Mask) return rectEmpty(view.box) ? 1 : 0;
  if (rectEmpty(view.box)) return 1;
  MaskView mask = viewMask(view.mask);
  bool empty = true;
  if (mask.valid) {
    for (int y = 0; y < mask.height && empty; ++y)
      for (int x = 0; x < mask.width && empty; ++x)
        if (mask.inside(x, y)) empty = false;
  }
  if (empty) setRegionRect(rgn, emptyRect());
  return empty ? 1 : 0;
}

TBXAPI Boolean EqualRg(RgnHandle a, RgnHandle b) {
  RegionView va = viewRegion(a), vb = viewRegion(b);
  if (va.form == RegionForm::Rectangle && vb.form == RegionForm::Rectangle) {
    // Two empty rectangles are equal whatever their coordinates.
    if (rectEmpty(va.box) && rectEmpty(vb.box)) return 1;
    return sameBox(va.box, vb.box) ? 1 : 0;
  }
  // Two masks over the same box at the same size compare bit for bit.
  if (va.form == RegionForm::Mask && vb.form == RegionForm::Mask && sameBox(va.box, vb.box)) {
    MaskView ma = viewMask(va.mask), mb = viewMask(vb.mask);
    if (ma.valid && mb.valid && ma.width == mb.width && ma.height == mb.height) return sameMaskBits(ma, mb) ? 1 : 0;
  }
  // A mask compares by its pixels, read from its rows against the other
  // side's engine region; a second mask is converted (and cached) for that.
  if (va.form == RegionForm::Mask || vb.form == RegionForm::Mask) {
    const RegionView& mask = va.form == RegionForm::Mask ? va : vb;
    const RegionView& other = va.form == RegionForm::Mask ? vb : va;
    if (other.form == RegionForm::Engine) return maskEqualsEngine(mask, other.engine) ? 1 : 0;
    if (other.form == RegionForm::Mask) {
      HRGN engine = cachedMaskEngine(other);
      return engine != nullptr && maskEqualsEngine(mask, engine) ? 1 : 0;
    }
    Rect box = rectEmpty(other.box) ? emptyRect() : other.box;
    HRGN engine = CreateRectRgn(box.left, box.top, box.right, box.bottom);
    Boolean equal = engine != nullptr && maskEqualsEngine(mask, engine) ? 1 : 0;
    if (engine != nullptr) DeleteObject(engine);
    return equal;
  }
  if (va.form == RegionForm::Engine && vb.form == RegionForm::Engine) return EqualRgn(va.engine, vb.engine) ? 1 : 0;
  // A rectangle against an engine region.
  const RegionView& rect = va.form == RegionForm::Rectangle ? va : vb;
  const RegionView& other = va.form == RegionForm::Rectangle ? vb : va;
  Rect box = rectEmpty(rect.box) ? emptyRect() : rect.box;
  HRGN engine = CreateRectRgn(box.left, box.top, box.right, box.bottom);
  Boolean equal = engine != nullptr && EqualRgn(engine, other.engine) ? 1 : 0;
  if (engine != nullptr) DeleteObject(engine);
  return equal;
}

TBXAPI void MapRgn(RgnHandle rgn, const Rect* src, const Rect* dst) {
  // Only a pure translation is applied. If the two rectangles differ in width or height, the
  // region is left unchanged.
  if (src == nullptr || dst == nullptr) return;
  if (src->right - src->left != dst->right - dst->left || src->bottom - src->top != dst->bottom - dst->top)
    return;
  OffsetRg(rgn, static_cast<short>(dst->left - src->left), static_cast<short>(dst->top - src->top));
}

TBXAPI void TBX_RgnGetBBoxRECTFromRgn(RgnHandle rgn, RECT* out) {
  if (out == nullptr) return;
  // The box is refreshed from the engine region before it is read.
  refreshBox(rgn);
  *out = winRect(viewRegion(rgn).box);
}

TBXAPI HRGN TBX_RgnSetToRealRectRgn(RgnHandle rgn) { return engineRegionOf(rgn); }

// Returns the rectangle marker, the tag of every rectangle-form region.
TBXAPI HRGN TBX_RgnSetToFakeRectRgn(RgnHandle rgn) {
  if (rgn != nullptr && *rgn != nullptr) setRegionRect(rgn, viewRegion(rgn).box);
  return qdState().rectMarker;
}

TBXAPI Boolean TBX_IsRectRgn(RgnHandle rgn) {
  RegionView view = viewRegion(rgn);
  if (view.form == RegionForm::Rectangle) return 1;
  const Rect& b = view.box;
  // A region whose box is (0,0,0,0) is forced into rectangle form.
  if (b.top == 0 && b.left == 0 && b.bottom == 0 && b.right == 0) {
    setRegionRect(rgn, b);
    return 1;
  }
  if (view.form == RegionForm::Engine) {
    normaliseEngine(rgn);
    return viewRegion(rgn).form == RegionForm::Rectangle ? 1 : 0;
  }
  return 0;
}

TBXAPI short TBX_SelectClipRgn(HDC hdc, RgnHandle rgn) {
  // Nothing is selected while this system value is set or the current port's pen is hidden (pnVis
  // below zero).
  if (systemValue(kSelectorClipNotSelected) != 0) return 0;
  GrafPtr port = currentPort();
  if (port != nullptr && port->pnVis < 0) return 0;
  return selectClipRegion(hdc, rgn);
}

}  // extern "C"
