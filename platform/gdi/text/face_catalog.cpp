/*
 * The face table, fontconfig lookups and the added font files. Everything
 * here is looked up by name without case, as GDI does; answers from
 * fontconfig are kept so that creating the same font again is cheap.
 */
#include "gdi/text/face_catalog.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <strings.h>

#include <algorithm>
#include <map>

#include "gdi/text/freetype_library.h"
#include "kernel/paths.h"
#include "font_faces.h"

namespace win::text {
namespace {

// Used when none of an alias's families is installed: it picks the fontconfig generic name and the
// FF_ bits.
enum class Generic : uint8_t { Sans, Serif, Mono };

// The Windows faces the library and applications name. Each is drawn by the
// first installed family of its list, else by the generic family; metric-
// compatible families come first so that line layout stays close.
struct FaceAlias {
  const char* name;
  Generic generic;
  uint8_t pitchAndFamily;
  uint8_t charSet;
  uint8_t fontType;
  // Only listed entries appear in listFamilies; the others are still matched by chooseFace.
  bool listed;  // reported by EnumFontFamiliesA
  // Tried in order; a null entry ends the list early.
  const char* families[3];
};

// Pixel sizes reported for each raster-type listed alias.
constexpr int kRasterSizes[] = {8, 10, 12, 14, 18, 24};

// findAlias returns the first matching entry, and listFamilies reports listed entries in this
// order.
constexpr FaceAlias kFaceAliases[] = {
    {tbx::kFaceTimesNewRoman, Generic::Serif, VARIABLE_PITCH | FF_ROMAN, ANSI_CHARSET,
     TRUETYPE_FONTTYPE, true, {"Liberation Serif", "Tinos", "DejaVu Serif"}},
    {tbx::kFaceArial, Generic::Sans, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, TRUETYPE_FONTTYPE, true,
     {"Liberation Sans", "Arimo", "DejaVu Sans"}},
    {tbx::kFaceCourierNew, Generic::Mono, FIXED_PITCH | FF_MODERN, ANSI_CHARSET, TRUETYPE_FONTTYPE,
     true, {"Liberation Mono", "Cousine", "DejaVu Sans Mono"}},
    {tbx::kFaceSymbol, Generic::Serif, VARIABLE_PITCH | FF_DECORATIVE, SYMBOL_CHARSET,
     TRUETYPE_FONTTYPE, true, {"Symbol", "DejaVu Serif", nullptr}},
    {tbx::kFaceMsSansSerif, Generic::Sans, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, RASTER_FONTTYPE,
     true, {"Liberation Sans", "Arimo", "DejaVu Sans"}},
    {"MS Serif", Generic::Serif, VARIABLE_PITCH | FF_ROMAN, ANSI_CHARSET, RASTER_FONTTYPE, true,
     {"Liberation Serif", "Tinos", "DejaVu Serif"}},
    {"Courier", Generic::Mono, FIXED_PITCH | FF_MODERN, ANSI_CHARSET, RASTER_FONTTYPE, true,
     {"Liberation Mono", "Cousine", "DejaVu Sans Mono"}},
    {"System", Generic::Sans, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, RASTER_FONTTYPE, true,
     {"DejaVu Sans", "Liberation Sans", nullptr}},
    // Names that Windows substitutes or that only private font files supply.
    {"Helv", Generic::Sans, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, RASTER_FONTTYPE, false,
     {"Liberation Sans", "Arimo", "DejaVu Sans"}},
    {"MS Shell Dlg", Generic::Sans, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, TRUETYPE_FONTTYPE,
     false, {"Liberation Sans", "Arimo", "DejaVu Sans"}},
    {"Tms Rmn", Generic::Serif, VARIABLE_PITCH | FF_ROMAN, ANSI_CHARSET, RASTER_FONTTYPE, false,
     {"Liberation Serif", "Tinos", "DejaVu Serif"}},
    {"Helvetica", Generic::Sans, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, TRUETYPE_FONTTYPE,
     false, {"Liberation Sans", "Arimo", "DejaVu Sans"}},
    {"Times", Generic::Serif, VARIABLE_PITCH | FF_ROMAN, ANSI_CHARSET, TRUETYPE_FONTTYPE, false,
     {"Liberation Serif", "Tinos", "DejaVu Serif"}},
    {"Fixedsys", Generic::Mono, FIXED_PITCH | FF_MODERN, ANSI_CHARSET, RASTER_FONTTYPE, false,
     {"DejaVu Sans Mono", "Liberation Mono", nullptr}},
    {"Terminal", Generic::Mono, FIXED_PITCH | FF_MODERN, OEM_CHARSET, RASTER_FONTTYPE, false,
     {"DejaVu Sans Mono", "Liberation Mono", nullptr}},
    {tbx::kFaceSessionSystem, Generic::Sans, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, RASTER_FONTTYPE,
     false, {"DejaVu Sans", "Liberation Sans", nullptr}},
    {tbx::kFaceSessionMono, Generic::Mono, FIXED_PITCH | FF_MODERN, ANSI_CHARSET, RASTER_FONTTYPE, false,
     {"DejaVu Sans Mono", "Liberation Mono", nullptr}},
};

// Linear scan comparing without case; the first match wins.
const FaceAlias* findAlias(const char* name) {
  for (const FaceAlias& alias : kFaceAliases) {
    if (strcasecmp(alias.name, name) == 0) return &alias;
  }
  return nullptr;
}

const char* genericName(Generic generic) {
  switch (generic) {
    case Generic::Sans: return "sans-serif";
    case Generic::Serif: return "serif";
    case Generic::Mono: return "monospace";
  }
  // Reached only for a value outside the enum.
  return "sans-serif";
}

// ---- fontconfig ---------------------------------------------------------

struct FileMatch {
  // A generic name counts as found whatever family fontconfig returns.
  bool found = false;  // the family itself is installed
  // Empty when fontconfig gave no file; chooseFace treats that as no font.
  std::string path;
  int index = 0;
  bool bold = false;
  bool italic = false;
};

std::string lowerKey(const char* text) {
  std::string key(text);
  // Lowercased through unsigned char so cache keys ignore case the same way the strcasecmp lookups
  // do.
  for (char& c : key) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return key;
}

std::map<std::string, FileMatch>& matchCache() {
  // Created on the heap at first use and never destroyed.
  static std::map<std::string, FileMatch>* cache = new std::map<std::string, FileMatch>();
  return *cache;
}

bool fontconfigReady() {
  // FcInit runs once; a failed start is remembered and every later lookup skips fontconfig.
  static bool ready = FcInit() == FcTrue;
  return ready;
}

// The file fontconfig picks for `family` in the given style. `found` tells
// whether it belongs to that family (a generic name always counts).
FileMatch matchFamily(const char* family, bool bold, bool italic, bool generic) {
  // Key of name and style; "Arial", bold, not italic gives "arial|bu".
  std::string key = lowerKey(family) + (bold ? "|b" : "|r") + (italic ? "i" : "u");
  auto cached = matchCache().find(key);
  if (cached != matchCache().end()) return cached->second;

  FileMatch match;
  if (fontconfigReady()) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Only scalable fonts are asked for.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Config and default substitution are applied before matching, as FcFontMatch expects.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, pattern, &result);
    if (font != nullptr) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
        match.path = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(font, FC_INDEX, 0, &match.index);
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        // Bold from demibold weight upward; any non-roman slant, oblique included, counts as
        // italic.
        match.bold = weight >= FC_WEIGHT_DEMIBOLD;
        match.italic = slant != FC_SLANT_ROMAN;
        match.found = generic;
        FcChar8* name = nullptr;
        // fontconfig returns its closest font even from another family, so every family name of
        // the result is compared with the one asked for.
        for (int i = 0; !match.found && FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch;
             ++i) {
          match.found = strcasecmp(reinterpret_cast<const char*>(name), family) == 0;
        }
      }
      FcPatternDestroy(font);
    }
    FcPatternDestroy(pattern);
  }
  // Misses are cached too, so a family not found is not asked again until forgetFaceChoices.
  matchCache()[key] = match;
  return match;
}

// ---- Added font files ---------------------------------------------------

struct AddedFace {
  // Kept as given and compared without case by removeFontFile.
  std::string windowsPath;
  std::string hostPath;
  int index = 0;
  std::string family;
  bool bold = false;
  bool italic = false;
  bool scalable = true;
  bool fixedPitch = false;
  std::vector<int> sizes;  // strikes of a bitmap font, in pixels
};

std::vector<AddedFace>& addedFaces() {
  static std::vector<AddedFace>* faces = new std::vector<AddedFace>();
  return *faces;
}

// Bold agreement scores 2 and italic agreement 1; wanting bold italic, a bold regular face (2)
// beats a regular italic one (1). On equal scores the earlier face stays.
const AddedFace* findAdded(const char* family, bool bold, bool italic) {
  const AddedFace* best = nullptr;
  int bestScore = -1;
  for (const AddedFace& face : addedFaces()) {
    if (strcasecmp(face.family.c_str(), family) != 0) continue;
    int score = (face.bold == bold ? 2 : 0) + (face.italic == italic ? 1 : 0);
    if (score > bestScore) {
      best = &face;
      bestScore = score;
    }
  }
  return best;
}

uint8_t familyBitsFor(Generic generic) {
  switch (generic) {
    case Generic::Sans: return FF_SWISS;
    case Generic::Serif: return FF_ROMAN;
    case Generic::Mono: return FF_MODERN;
  }
  return FF_DONTCARE;
}

Generic genericFor(uint8_t pitchAndFamily) {
  // Low two bits are the pitch, high four the family; FIXED_PITCH | FF_ROMAN still gives Mono
  // because fixed pitch is tested first.
  if ((pitchAndFamily & 0x03) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN) {
    return Generic::Mono;
  }
  if ((pitchAndFamily & 0xF0) == FF_ROMAN) return Generic::Serif;
  return Generic::Sans;
}

// Emboldening or slanting is asked for only when the file lacks that style; a bold file is never
// thinned for a regular request.
void settleStyle(FaceChoice* choice, bool wantBold, bool wantItalic, bool gotBold, bool gotItalic) {
  choice->embolden = wantBold && !gotBold;
  choice->slant = wantItalic && !gotItalic;
}

}  // namespace

bool chooseFace(const LOGFONTA& logFont, FaceChoice* choice) {
  // One byte more than LF_FACESIZE keeps the copy terminated even when lfFaceName fills all its
  // bytes without a zero.
  char name[LF_FACESIZE + 1] = {};
  for (int i = 0; i < LF_FACESIZE && logFont.lfFaceName[i] != '\0'; ++i) name[i] = logFont.lfFaceName[i];
  // Weights from FW_SEMIBOLD up count as bold.
  bool bold = logFont.lfWeight >= FW_SEMIBOLD;
  bool italic = logFont.lfItalic != 0;
  *choice = FaceChoice();

  if (name[0] != '\0') {
    if (const AddedFace* added = findAdded(name, bold, italic)) {
      choice->path = added->hostPath;
      choice->index = added->index;
      choice->fontType = added->scalable ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
      // Pitch and family come only from the file's fixed-pitch flag; charSet and encoding keep
      // their defaults.
      choice->pitchAndFamily = added->fixedPitch ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_SWISS);
      choice->faceName = added->family;
      settleStyle(choice, bold, italic, added->bold, added->italic);
      return true;
    }
    if (const FaceAlias* alias = findAlias(name)) {
      FileMatch match;
      // Stops at the first installed family; if none is installed, match holds the last attempt
      // and the generic lookup replaces it.
      for (const char* family : alias->families) {
        if (family == nullptr) break;
        match = matchFamily(family, bold, italic, false);
        if (match.found) break;
      }
      if (!match.found) match = matchFamily(genericName(alias->generic), bold, italic, true);
      if (match.path.empty()) return false;
      choice->path = match.path;
      choice->index = match.index;
      choice->fontType = alias->fontType;
      choice->pitchAndFamily = alias->pitchAndFamily;
      choice->charSet = alias->charSet;
      // Symbol-charset aliases decode their bytes with the symbol encoding, all others with code
      // page 1252.
      choice->encoding = alias->charSet == SYMBOL_CHARSET ? Encoding::Symbol : Encoding::CodePage1252;
      choice->faceName = alias->name;
      settleStyle(choice, bold, italic, match.bold, match.italic);
      return true;
    }
    FileMatch match = matchFamily(name, bold, italic, false);
    if (match.found) {
      choice->path = match.path;
      choice->index = match.index;
      // Pitch and family come from the request, not the file; a request of VARIABLE_PITCH |
      // FF_ROMAN reports FF_ROMAN.
      choice->pitchAndFamily = genericFor(logFont.lfPitchAndFamily) == Generic::Mono
                                   ? (FIXED_PITCH | FF_MODERN)
                                   : (VARIABLE_PITCH | familyBitsFor(genericFor(logFont.lfPitchAndFamily)));
      // GetTextFaceA reports the name as requested.
      choice->faceName = name;
      settleStyle(choice, bold, italic, match.bold, match.italic);
      return true;
    }
  }

  // An unknown or empty face: GDI's choice by pitch and family.
  Generic generic = genericFor(logFont.lfPitchAndFamily);
  // An unknown "Foo" with FF_ROMAN becomes "Times New Roman"; fixed pitch or FF_MODERN becomes
  // "Courier New".
  const char* standIn = generic == Generic::Serif ? "Times New Roman"
                        : generic == Generic::Mono ? "Courier New"
                                                   : "Arial";
  // Weight, italic and pitch carry over; the name bytes are all cleared first so no tail of the
  // old name remains.
  LOGFONTA substitute = logFont;
  for (int i = 0; i < LF_FACESIZE; ++i) substitute.lfFaceName[i] = '\0';
  for (int i = 0; standIn[i] != '\0'; ++i) substitute.lfFaceName[i] = standIn[i];
  return chooseFace(substitute, choice);
}

std::vector<FamilyListing> listFamilies() {
  std::vector<FamilyListing> families;
  // Case-insensitive test against the entries gathered so far, used to drop repeats.
  auto listed = [&](const std::string& name) {
    for (const FamilyListing& family : families) {
      if (strcasecmp(family.name.c_str(), name.c_str()) == 0) return true;
    }
    return false;
  };
  for (const FaceAlias& alias : kFaceAliases) {
    if (!alias.listed) continue;
    FamilyListing family;
    family.name = alias.name;
    family.fontType = alias.fontType;
    family.pitchAndFamily = alias.pitchAndFamily;
    family.charSet = alias.charSet;
    // Raster aliases report the fixed list of sizes; others leave it empty.
    if (alias.fontType == RASTER_FONTTYPE) {
      family.rasterSizes.assign(std::begin(kRasterSizes), std::end(kRasterSizes));
    }
    families.push_back(family);
  }

  std::vector<std::string> installed;
  if (fontconfigReady()) {
    FcPattern* pattern = FcPatternCreate();
    // Only the family is read from each result, though spacing is requested too.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SPACING, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    if (set != nullptr) {
      for (int i = 0; i < set->nfont; ++i) {
        FcChar8* name = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &name) != FcResultMatch) continue;
        std::string family = reinterpret_cast<const char*>(name);
        // Names of 32 characters or more do not fit a LOGFONT.
        if (family.size() >= LF_FACESIZE) continue;
        installed.push_back(family);
      }
      FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
  }
  // Sorted without case; one family appears once per matching font, and the listed check below
  // keeps only the first of each.
  std::sort(installed.begin(), installed.end(),
            [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
  for (const std::string& name : installed) {
    if (listed(name)) continue;
    FamilyListing family;
    family.name = name;
    // Pitch is guessed from the name, case-sensitively: "DejaVu Sans Mono" is fixed and modern,
    // "Noto Serif" roman, anything else swiss. fontType keeps its TrueType default.
    bool mono = name.find("Mono") != std::string::npos;
    bool serif = !mono && name.find("Serif") != std::string::npos;
    family.pitchAndFamily = mono ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | (serif ? FF_ROMAN : FF_SWISS));
    families.push_back(family);
  }

  for (const AddedFace& face : addedFaces()) {
    // Added faces come last and are skipped when their family is already listed or too long for a
    // LOGFONT.
    if (listed(face.family) || face.family.size() >= LF_FACESIZE) continue;
    FamilyListing family;
    family.name = face.family;
    family.fontType = face.scalable ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
    family.pitchAndFamily = face.fixedPitch ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_SWISS);
    family.rasterSizes = face.sizes;
    families.push_back(family);
  }
  return families;
}

std::string hostPathFor(const char* windowsPath) {
  ResolvedPath resolved;
  // Empty for a null path or one the kernel cannot resolve.
  if (windowsPath == nullptr || !resolvePath(windowsPath, resolved)) return std::string();
  return resolved.host;
}

int addFontFile(const char* windowsPath) {
  FT_Library library = freetypeLibrary();
  // No FreeType library, a null path or an empty path adds nothing.
  if (library == nullptr || windowsPath == nullptr || windowsPath[0] == '\0') return 0;
  std::string host = hostPathFor(windowsPath);
  if (host.empty()) return 0;
  FT_Face face = nullptr;
  // Index -1 opens the file only to read how many faces it holds.
  if (FT_New_Face(library, host.c_str(), -1, &face) != 0) return 0;
  long count = face->num_faces;
  FT_Done_Face(face);
  int added = 0;
  // At most 64 faces of one file are examined.
  for (long index = 0; index < count && index < 64; ++index) {
    if (FT_New_Face(library, host.c_str(), index, &face) != 0) continue;
    // A face is kept only with a family name and either outlines or bitmap strikes.
    if (face->family_name != nullptr && (face->face_flags & FT_FACE_FLAG_SCALABLE || face->num_fixed_sizes > 0)) {
      AddedFace record;
      record.windowsPath = windowsPath;
      record.hostPath = host;
      record.index = static_cast<int>(index);
      record.family = face->family_name;
      record.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
      record.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
      record.scalable = FT_IS_SCALABLE(face);
      record.fixedPitch = FT_IS_FIXED_WIDTH(face);
      // Strike heights are stored in pixels for the raster listing.
      for (int i = 0; i < face->num_fixed_sizes; ++i) record.sizes.push_back(face->available_sizes[i].height);
      addedFaces().push_back(record);
      ++added;
    }
    FT_Done_Face(face);
  }
  return added;
}

bool removeFontFile(const char* windowsPath) {
  if (windowsPath == nullptr) return false;
  // Faces match on the Windows path without case or on the resolved host path, so a file added
  // under another spelling of the same path is also removed.
  std::string host = hostPathFor(windowsPath);
  auto& faces = addedFaces();
  size_t before = faces.size();
  faces.erase(std::remove_if(faces.begin(), faces.end(),
                             [&](const AddedFace& face) {
                               return strcasecmp(face.windowsPath.c_str(), windowsPath) == 0 ||
                                      face.hostPath == host;
                             }),
              faces.end());
  // True when at least one face was removed.
  return faces.size() != before;
}

// Clears only cached fontconfig answers; added faces are kept.
void forgetFaceChoices() { matchCache().clear(); }

}  // namespace win::text
