/*
 * EnumFontFamiliesA, EnumFontsA and private font files. Families come from
 * the face catalog; each is realized at a modest size to give the
 * enumeration procedure real metrics. A raster family is reported once per
 * size, a TrueType family once per style when it is named.
 */
#include <strings.h>

#include <cstring>

#include "gdi/text/face_catalog.h"
#include "gdi/text/realized_font.h"
#include "wingdi_text.h"

namespace win::text {
namespace {

// Negative, so the realizer reads it as a 12-pixel character (em) height rather than a cell
// height; every entry that is not a sized raster one is realized at this size.
constexpr int kTrueTypeEnumHeight = -12;

struct Style {
  const char* name;
  LONG weight;
  BYTE italic;
  DWORD flags;
};

// Index 0 is the only style used for raster families and for enumeration without a name; each
// entry's flags become ntmFlags, and any style but Regular is appended to the full name.
constexpr Style kStyles[] = {
    {"Regular", FW_NORMAL, 0, NTM_REGULAR},
    {"Bold", FW_BOLD, 0, NTM_BOLD},
    {"Italic", FW_NORMAL, 1, NTM_ITALIC},
    {"Bold Italic", FW_BOLD, 1, NTM_BOLD | NTM_ITALIC},
};

// Zero-fills the whole buffer and then copies at most size - 1 characters, so the result is always
// terminated and a long name is cut short; with size 0 nothing is written.
void copyName(char* out, size_t size, const char* name) {
  std::memset(out, 0, size);
  for (size_t i = 0; i + 1 < size && name[i] != '\0'; ++i) out[i] = name[i];
}

// Calls `procedure` for one family in one style at one height; returns its
// answer (1 when the font cannot be realized, so enumeration goes on).
int report(const FamilyListing& family, const Style& style, LONG height, FONTENUMPROCA procedure,
           LPARAM data) {
  // Only the fields that steer realization are set before acquiring; the rest stay zero until the
  // realized metrics fill them in below.
  ENUMLOGFONTA logFont = {};
  LOGFONTA& lf = logFont.elfLogFont;
  lf.lfHeight = height;
  lf.lfWeight = style.weight;
  lf.lfItalic = style.italic;
  lf.lfCharSet = family.charSet;
  lf.lfPitchAndFamily = family.pitchAndFamily;
  copyName(lf.lfFaceName, sizeof lf.lfFaceName, family.name.c_str());
  // The shared cache realizes the family through the face catalog; a null result means no file can
  // draw it, and that family is skipped rather than ending the enumeration.
  RealizedFont* font = RealizedFont::acquire(lf);
  if (font == nullptr) return 1;
  const TEXTMETRICA& tm = font->metrics();
  // The requested height is replaced by the realized cell height, so a request of -12 on a face
  // with a 14-pixel cell reports lfHeight 14.
  lf.lfHeight = tm.tmHeight;
  lf.lfWidth = tm.tmAveCharWidth;
  bool trueType = family.fontType == TRUETYPE_FONTTYPE;
  lf.lfOutPrecision = trueType ? OUT_STROKE_PRECIS : OUT_STRING_PRECIS;
  lf.lfClipPrecision = trueType ? CLIP_STROKE_PRECIS : CLIP_STROKE_PRECIS;
  lf.lfQuality = trueType ? PROOF_QUALITY : DRAFT_QUALITY;
  std::string full = family.name;
  // Regular keeps the bare family name; a family "Sans" in Bold gets the full name "Sans Bold".
  if (style.flags != NTM_REGULAR) full += std::string(" ") + style.name;
  copyName(reinterpret_cast<char*>(logFont.elfFullName), sizeof logFont.elfFullName, full.c_str());
  copyName(reinterpret_cast<char*>(logFont.elfStyle), sizeof logFont.elfStyle, style.name);

  NEWTEXTMETRICA metrics = {};
  // TEXTMETRICA is the leading part of NEWTEXTMETRICA, so copying sizeof tm bytes fills the shared
  // fields and leaves only the ntm fields to set below.
  std::memcpy(&metrics, &tm, sizeof tm);
  metrics.ntmFlags = style.flags;
  // The em is the cell minus internal leading; for example, a cell of 14 with leading 2 gives 12.
  metrics.ntmSizeEM = static_cast<UINT>(tm.tmHeight - tm.tmInternalLeading);
  metrics.ntmCellHeight = static_cast<UINT>(tm.tmHeight);
  metrics.ntmAvgWidth = static_cast<UINT>(tm.tmAveCharWidth);
  // Released only after tm has been copied, because tm refers into the realized font and release
  // may let the cache delete it; the procedure sees only the local copies.
  font->release();
  return procedure(&lf, reinterpret_cast<const TEXTMETRICA*>(&metrics), family.fontType, data);
}

int enumerate(LPCSTR name, FONTENUMPROCA procedure, LPARAM data) {
  // Without a procedure nothing can be reported, so 0 is returned without walking the catalog.
  if (procedure == nullptr) return 0;
  // Stays 1 when no family matches, so an unknown name still returns 1.
  int result = 1;
  for (const FamilyListing& family : listFamilies()) {
    // The match ignores case; a null name takes every family.
    if (name != nullptr && strcasecmp(name, family.name.c_str()) != 0) continue;
    if (family.fontType == RASTER_FONTTYPE && !family.rasterSizes.empty()) {
      // A named family gets one entry per listed size, while an unnamed one gets only its first
      // size so that each family appears once; sizes are negated to ask for character heights.
      size_t sizes = name != nullptr ? family.rasterSizes.size() : 1;
      for (size_t i = 0; i < sizes; ++i) {
        result = report(family, kStyles[0], -family.rasterSizes[i], procedure, data);
        // A zero from the procedure stops the whole enumeration at once and is passed back.
        if (result == 0) return 0;
      }
      continue;
    }
    // Likewise, a named family (TrueType, or raster with no sizes) gets all four styles, and an
    // unnamed one gets Regular only.
    size_t styles = name != nullptr ? sizeof kStyles / sizeof kStyles[0] : 1;
    for (size_t i = 0; i < styles; ++i) {
      result = report(family, kStyles[i], kTrueTypeEnumHeight, procedure, data);
      if (result == 0) return 0;
    }
  }
  return result;
}

}  // namespace
}  // namespace win::text

extern "C" int WINAPI EnumFontFamiliesA(HDC dc, LPCSTR family, FONTENUMPROCA procedure, LPARAM data) {
  // An empty string counts as no name, so both calls then list every family; the DC is not used.
  return win::text::enumerate(family != nullptr && family[0] != '\0' ? family : nullptr, procedure, data);
}

extern "C" int WINAPI EnumFontsA(HDC dc, LPCSTR face, FONTENUMPROCA procedure, LPARAM data) {
  return win::text::enumerate(face != nullptr && face[0] != '\0' ? face : nullptr, procedure, data);
}

extern "C" int WINAPI AddFontResourceA(LPCSTR fileName) {
  int added = win::text::addFontFile(fileName);
  // Realizations that nobody holds are dropped once files are added; fonts still in use keep
  // theirs.
  if (added > 0) win::text::RealizedFont::dropSpares();
  return added;
}

extern "C" BOOL WINAPI RemoveFontResourceA(LPCSTR fileName) {
  bool removed = win::text::removeFontFile(fileName);
  if (removed) win::text::RealizedFont::dropSpares();
  return removed ? TRUE : FALSE;
}
