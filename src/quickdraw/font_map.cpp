/*
 * The font map ("tbxfont.map") and the font family list: Toolbox font
 * numbers are given to the platform's font families by the map, families
 * the map does not name get automatic numbers from 128, and a font number
 * is turned back into a family by the lookup rules below. Also the Font
 * Manager calls that only read this state (InitFonts, GetFontName,
 * GetFNum, RealFont, TBX_UpdateFontList, TBX_GetIntlSystemFont).
 *
 * Map syntax, one entry per line:  name(number):Face[,Face[,Face]](Class)
 */
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/file_handles.h"
#include "quickdraw/host_window.h"
#include "quickdraw/memory_glue.h"
#include "quickdraw/text_state.h"
#include "winbase.h"
#include "TBXLib.h"
#include "session/session.h"
#include "wingdi_text.h"
#include "font_faces.h"

namespace tbx {

// The state is allocated once on first use and never freed.
FontState& fontState() {
  static FontState* state = new FontState();
  return *state;
}

namespace {

// Families the map leaves without a number are numbered from here upward, above any number the map
// itself uses at or past 128.
constexpr int16_t kFirstAutomaticNumber = 128;
constexpr DWORD kLargestMapFile = 64 * 1024;  // a map is a few dozen lines

// Built-in map used when no usable map is read. writeDefaultMap also writes it out as text in the
// map's own syntax.
struct DefaultEntry {
  const char* name;
  int16_t number;
  const char* face;
  uint8_t familyClass;
};

constexpr DefaultEntry kDefaultMap[] = {
    {"systemFont", 0, "System", FF_SWISS},
    {"times", 20, kFaceTimesNewRoman, FF_ROMAN},
    {"helvetica", 21, kFaceArial, FF_MODERN},
    {"courier", 22, kFaceCourierNew, FF_MODERN},
    {"symbol", 23, kFaceSymbol, FF_DECORATIVE},
    {"applFont", 1, kFaceArial, FF_SWISS},
    {"newYork", 2, kFaceTimesNewRoman, FF_ROMAN},
    {"geneva", 3, kFaceArial, FF_SWISS},
    {"monaco", 4, kFaceCourierNew, FF_MODERN},
    {"venice", 5, kFaceTimesNewRoman, FF_ROMAN},
    {"london", 6, kFaceTimesNewRoman, FF_ROMAN},
    {"athens", 7, kFaceTimesNewRoman, FF_ROMAN},
    {"sanFran", 8, kFaceTimesNewRoman, FF_ROMAN},
    {"toronto", 9, kFaceTimesNewRoman, FF_ROMAN},
    {"cairo", 11, kFaceWingdings, FF_DECORATIVE},
    {"losAngeles", 12, kFaceTimesNewRoman, FF_ROMAN},
    {"taliesin", 24, kFaceWingdings, FF_DECORATIVE},
};

struct ClassName {
  const char* name;
  uint8_t bits;
};
constexpr ClassName kClassNames[] = {
    {"DontCare", FF_DONTCARE}, {"Roman", FF_ROMAN},   {"Swiss", FF_SWISS},
    {"Modern", FF_MODERN},     {"Script", FF_SCRIPT}, {"Decorative", FF_DECORATIVE},
};

// An unknown class value is written as "Modern", which is also what parseLine gives a class name
// it does not know.
const char* classNameOf(uint8_t bits) {
  for (const ClassName& c : kClassNames) {
    if (c.bits == bits) return c.name;
  }
  return "Modern";
}

// Truncates to size - 1 bytes and always terminates, so size must be at least 1.
void copyText(char* out, size_t size, const char* begin, size_t length) {
  if (length >= size) length = size - 1;
  std::memcpy(out, begin, length);
  out[length] = '\0';
}

// Trims blanks at both ends of [begin, end).
void trim(const char*& begin, const char*& end) {
  while (begin < end && *begin == ' ') ++begin;
  while (end > begin && end[-1] == ' ') --end;
}

// Parses one line; false when it does not follow the syntax.
bool parseLine(const char* line, const char* end, FontMapEntry& entry) {
  // For example, "geneva(3):Arial(Swiss)" gives the name "geneva", number 3, the single face
  // "Arial" and the class FF_SWISS. Text after the class's closing parenthesis is ignored.
  entry = FontMapEntry();
  const char* open = static_cast<const char*>(std::memchr(line, '(', end - line));
  if (open == nullptr || open == line) return false;
  const char* close = static_cast<const char*>(std::memchr(open, ')', end - open));
  if (close == nullptr || close + 1 >= end || close[1] != ':') return false;
  const char* nameBegin = line;
  const char* nameEnd = open;
  trim(nameBegin, nameEnd);
  if (nameBegin == nameEnd || nameEnd - nameBegin >= static_cast<ptrdiff_t>(sizeof entry.name)) return false;
  copyText(entry.name, sizeof entry.name, nameBegin, nameEnd - nameBegin);

  const char* digits = open + 1;
  const char* digitsEnd = close;
  trim(digits, digitsEnd);
  // Empty parentheses give the number -1. assignNumbers skips such entries, so they name a family
  // class but claim no number.
  if (digits == digitsEnd) {
    entry.number = -1;
  } else {
    bool negative = *digits == '-';
    if (negative) ++digits;
    if (digits == digitsEnd) return false;
    long value = 0;
    for (const char* p = digits; p < digitsEnd; ++p) {
      if (*p < '0' || *p > '9') return false;
      value = value * 10 + (*p - '0');
      // The check after each digit limits the value to 0..32767 before the sign is applied, so the
      // accepted range is -32767..32767.
      if (value > 32767) return false;
    }
    entry.number = static_cast<int16_t>(negative ? -value : value);
  }

  const char* facesBegin = close + 2;
  const char* classOpen = static_cast<const char*>(std::memchr(facesBegin, '(', end - facesBegin));
  if (classOpen == nullptr) return false;
  const char* classClose = static_cast<const char*>(std::memchr(classOpen, ')', end - classOpen));
  if (classClose == nullptr) return false;
  const char* face = facesBegin;
  // At most three non-empty faces are kept and empty ones between commas are skipped. A face of 32
  // characters or more rejects the whole line.
  while (face < classOpen && entry.faceCount < 3) {
    const char* comma = static_cast<const char*>(std::memchr(face, ',', classOpen - face));
    const char* faceEnd = comma != nullptr ? comma : classOpen;
    const char* b = face;
    const char* e = faceEnd;
    trim(b, e);
    if (b != e) {
      if (e - b >= 32) return false;
      copyText(entry.faces[entry.faceCount++], 32, b, e - b);
    }
    face = comma != nullptr ? comma + 1 : classOpen;
  }
  if (entry.faceCount == 0) return false;
  const char* c = classOpen + 1;
  const char* cEnd = classClose;
  trim(c, cEnd);
  entry.familyClass = FF_MODERN;
  for (const ClassName& name : kClassNames) {
    // The comparison is case-insensitive and needs the whole class name, so "swiss" matches but
    // "Sw" keeps the FF_MODERN default.
    if (std::strlen(name.name) == static_cast<size_t>(cEnd - c) && strncasecmp(name.name, c, cEnd - c) == 0) {
      entry.familyClass = name.bits;
    }
  }
  return true;
}

void parseMap(const char* text, size_t size, std::vector<FontMapEntry>& out) {
  const char* p = text;
  const char* end = text + size;
  // Editors may open a text file with a byte order mark; it belongs to no
  // name.
  if (size >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
  // Runs of control characters and blanks between lines are skipped, so blank lines and both CRLF
  // and LF endings are accepted.
  while (p < end) {
    // A line ends at the first character below a blank.
    const char* lineEnd = p;
    while (lineEnd < end && static_cast<unsigned char>(*lineEnd) >= ' ') ++lineEnd;
    FontMapEntry entry;
    if (!parseLine(p, lineEnd, entry)) return;  // a malformed line ends the map
    out.push_back(entry);
    p = lineEnd;
    while (p < end && static_cast<unsigned char>(*p) <= ' ') ++p;
  }
}

std::string mapFilePath() {
  // Beside the application, wherever it was started from.
  char path[MAX_PATH] = {};
  TBX_MakeAppPathName(path, "tbxfont.map");
  return path;
}

// Reads `size` bytes at `offset` of an open file; false on any failure.
bool readRange(HANDLE file, DWORD offset, DWORD size, std::vector<char>& out) {
  out.resize(size);
  if (SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
  DWORD got = 0;
  if (size > 0 && !ReadFile(file, out.data(), size, &got, nullptr)) return false;
  out.resize(got);
  return true;
}

enum class MapSource { Read, Missing, Unreadable };

MapSource readMapText(std::vector<char>& text) {
  int refNum = systemValue(kSelectorContainerFile);
  // With a container file, the map is the byte range between the two offsets the application set,
  // limited to kLargestMapFile.
  if (refNum > 0) {  // -1 (the default) means no container file
    // A map inside a file the application has open, between two offsets.
    HANDLE file = fileHostHandle(refNum);
    int32_t start = systemValue(kSelectorFontMapOffset);
    int32_t end = systemValue(kSelectorSystemForkOffset);
    if (file == nullptr || file == INVALID_HANDLE_VALUE || start < 0 || end < start ||
        static_cast<DWORD>(end - start) > kLargestMapFile) {
      return MapSource::Unreadable;
    }
    return readRange(file, static_cast<DWORD>(start), static_cast<DWORD>(end - start), text) ? MapSource::Read
                                                                                              : MapSource::Unreadable;
  }
  std::string path = mapFilePath();
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // A path with no attributes counts as missing and may be replaced by a default map. Any other
    // open failure counts as unreadable and leaves the file alone.
    return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES ? MapSource::Missing : MapSource::Unreadable;
  }
  DWORD size = GetFileSize(file, nullptr);
  bool ok = size != INVALID_FILE_SIZE && size <= kLargestMapFile && readRange(file, 0, size, text);
  CloseHandle(file);
  return ok ? MapSource::Read : MapSource::Unreadable;
}

void writeDefaultMap() {
  std::string text;
  for (const DefaultEntry& d : kDefaultMap) {
    char line[160];
    snprintf(line, sizeof line, "%s(%d):%s(%s)\r\n", d.name, d.number, d.face, classNameOf(d.familyClass));
    text += line;
  }
  // CREATE_NEW: a file that appeared meanwhile is the user's and stays.
  HANDLE file = CreateFileA(mapFilePath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  // The result of the write is not checked, so a partial write can leave a map that parses only up
  // to its first malformed line.
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

void useDefaultMap(std::vector<FontMapEntry>& map) {
  map.clear();
  for (const DefaultEntry& d : kDefaultMap) {
    FontMapEntry entry = {};
    copyText(entry.name, sizeof entry.name, d.name, std::strlen(d.name));
    entry.number = d.number;
    copyText(entry.faces[0], 32, d.face, std::strlen(d.face));
    entry.faceCount = 1;
    entry.familyClass = d.familyClass;
    map.push_back(entry);
  }
}

// ---- Family list ----------------------------------------------------------------

FontFamily* findFamily(const char* name) {
  for (FontFamily& family : fontState().families) {
    if (strcasecmp(family.name, name) == 0) return &family;
  }
  return nullptr;
}

// -1 marks an unused slot, so holdsNumber(family, -1) is true for any family that still has a free
// slot.
bool holdsNumber(const FontFamily& family, int16_t number) {
  for (int16_t n : family.numbers) {
    if (n == number) return true;
  }
  return false;
}

// A number the family already holds is ignored. With first set, the number goes to slot 0 and the
// others shift right, dropping the last slot. Without it, the number takes the first free slot and
// is dropped if there is none.
void giveNumber(FontFamily& family, int16_t number, bool first) {
  if (holdsNumber(family, number)) return;
  if (first) {
    std::memmove(&family.numbers[1], &family.numbers[0], sizeof family.numbers - sizeof family.numbers[0]);
    family.numbers[0] = number;
    return;
  }
  for (int16_t& slot : family.numbers) {
    if (slot == -1) {
      slot = number;
      return;
    }
  }
}

// Each map entry numbers only the first of its faces that is installed. The number goes first when
// that face matches the entry's name, case-insensitively. Afterwards every family still without a
// number gets the next automatic one, until 32767.
void assignNumbers() {
  FontState& fs = fontState();
  for (const FontMapEntry& entry : fs.map) {
    if (entry.number < 0) continue;
    for (int i = 0; i < entry.faceCount; ++i) {
      FontFamily* family = findFamily(entry.faces[i]);
      if (family == nullptr) continue;
      giveNumber(*family, entry.number, strcasecmp(entry.faces[i], entry.name) == 0);
      break;
    }
  }
  for (FontFamily& family : fs.families) {
    if (family.numbers[0] == -1 && fs.nextNumber < 32767) giveNumber(family, fs.nextNumber++, false);
  }
}

// Shift-JIS names of the Japanese gothic faces, in order of preference.
constexpr const char* kIntlSystemFaces[] = {
    "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e",
    "\x95\x57\x8f\x80\x83\x53\x83\x56\x83\x62\x83\x4e",
    "\x83\x53\x83\x56\x83\x62\x83\x4e",
};

}  // namespace

// mapRead is set before anything is read, so a missing or bad map is not retried until
// fontMapForget.
void fontMapEnsure() {
  FontState& fs = fontState();
  if (fs.mapRead) return;
  fs.mapRead = true;
  fs.nextNumber = kFirstAutomaticNumber;
  std::vector<char> text;
  MapSource source = readMapText(text);
  fs.map.clear();
  // A map whose first line is malformed yields no entries and is replaced in memory by the
  // defaults.
  if (source == MapSource::Read) parseMap(text.data(), text.size(), fs.map);
  if (fs.map.empty()) {
    useDefaultMap(fs.map);
    // Only a missing file is replaced: a file that exists but could not be
    // used is the user's, and keeps what it says.
    if (source == MapSource::Missing) writeDefaultMap();
  }
  // nextNumber ends one past the largest map number at or above 128. A map using 200 gives 201,
  // and one using only 20 leaves 128.
  for (const FontMapEntry& entry : fs.map) {
    if (entry.number >= fs.nextNumber && entry.number < 32767) fs.nextNumber = static_cast<int16_t>(entry.number + 1);
  }
}

// Builds the family list on first use, which also reads the map through fontListBuild.
void fontListEnsure() {
  if (!fontState().listBuilt) fontListBuild(true);
}

void fontListBuild(bool always) {
  FontState& fs = fontState();
  fontMapEnsure();
  // NOT YET: the default printer's DC (the printing dialogs report no
  // printer), so only `always` or a missing list rebuilds.
  if (fs.listBuilt && !always) return;
  fs.families.clear();
  fs.listBuilt = true;
  // Automatic numbers restart from the same value fontMapEnsure computes, so each rebuild hands
  // out the same numbers in the same family order.
  int16_t restart = kFirstAutomaticNumber;
  for (const FontMapEntry& entry : fs.map) {
    if (entry.number >= restart && entry.number < 32767) restart = static_cast<int16_t>(entry.number + 1);
  }
  fs.nextNumber = restart;
  HDC dc = windowDC(nullptr);
  // First pass: T_EnumFont adds one sorted record per family. assignNumbers must run after this
  // pass, once all families exist.
  EnumFontFamiliesA(dc, nullptr, T_EnumFont, 0);
  assignNumbers();
  for (size_t i = 0; i < fs.families.size(); ++i) {
    // Families whose full name differs from their face already got their one size in T_EnumFont.
    // Enumerating by face would list other families' sizes.
    if (fs.families[i].namesDiffer) continue;
    EnumFontFamiliesA(dc, fs.families[i].face, T_EnumFontSizes, static_cast<LPARAM>(i));
  }
  releaseWindowDC(nullptr, dc);
  fs.intlSystemFont = 0;
  // The first listed face that is installed supplies its first number. If none is installed, the
  // result stays 0.
  for (const char* face : kIntlSystemFaces) {
    if (const FontFamily* family = findFamily(face)) {
      fs.intlSystemFont = family->numbers[0];
      break;
    }
  }
}

// Leaves the map loaded, so the next build reuses it without rereading the file.
void fontListTearDown() {
  FontState& fs = fontState();
  fs.families.clear();
  fs.families.shrink_to_fit();
  fs.listBuilt = false;
  fs.metricsValid = false;
}

// After this, the next lookup rereads the map and rebuilds the list.
void fontMapForget() {
  fontListTearDown();
  FontState& fs = fontState();
  fs.map.clear();
  fs.mapRead = false;
}

const FontMapEntry* mapEntryForNumber(int16_t number) {
  for (const FontMapEntry& entry : fontState().map) {
    if (entry.number == number) return &entry;
  }
  return nullptr;
}

// Lookup order: the family holding the number in the lowest slot, where slot 0 of every family is
// checked before any slot 1. Next, for a mapped number, a family of the entry's class. Last, the
// family holding applFont.
const FontFamily* familyForNumber(int16_t number, const FontMapEntry** entryOut) {
  fontListEnsure();
  FontState& fs = fontState();
  const FontMapEntry* entry = mapEntryForNumber(number);
  if (entryOut != nullptr) *entryOut = entry;
  const FontFamily* fallback = nullptr;
  for (int slot = 0; slot < 8; ++slot) {
    for (const FontFamily& family : fs.families) {
      // -1 marks an unused slot, never a number a family holds.
      if (number != -1 && family.numbers[slot] == number) return &family;
      if (fallback == nullptr && family.numbers[slot] == applFont) fallback = &family;
    }
  }
  if (entry != nullptr) {
    const FontFamily* best = nullptr;
    for (const FontFamily& family : fs.families) {
      // Among families of the entry's class, one with bit 0x04 set is taken at once. Otherwise the
      // one with the largest low nibble wins, and the earlier family wins ties.
      if ((family.pitchAndFamily & 0xF0) != entry->familyClass) continue;
      if (family.pitchAndFamily & 0x04) return &family;
      if (best == nullptr || (family.pitchAndFamily & 0x0F) > (best->pitchAndFamily & 0x0F)) best = &family;
    }
    if (best != nullptr) return best;
  }
  return fallback;
}

// Non-raster families keep a single entry, returned for any size and never as exact. Raster
// families return an exact match or the nearest size.
const FontSizeEntry* sizeEntryFor(const FontFamily& family, int pixelSize, bool* exact) {
  *exact = false;
  if (family.sizes.empty()) return nullptr;
  if (family.fontType != RASTER_FONTTYPE) return &family.sizes[0];
  const FontSizeEntry* best = nullptr;
  long bestDistance = 0;
  for (const FontSizeEntry& size : family.sizes) {
    if (size.pixelSize == pixelSize) {
      *exact = true;
      return &size;
    }
    // A larger size counts one more than a smaller one at the same distance.
    long distance = size.pixelSize > pixelSize ? 2L * (size.pixelSize - pixelSize) + 1 : 2L * (pixelSize - size.pixelSize);
    if (best == nullptr || distance < bestDistance) {
      best = &size;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace tbx

using namespace tbx;

extern "C" {

// Returning 1 continues the enumeration in every case, including entries this function skips.
TBXAPI int T_EnumFont(const LOGFONTA* logFont, const TEXTMETRICA* metrics, DWORD fontType, LPARAM data) {
  if (logFont == nullptr) return 1;
  // Face names of 32 characters or more do not fit the family record.
  size_t faceLength = strnlen(logFont->lfFaceName, LF_FACESIZE);
  if (faceLength >= LF_FACESIZE) return 1;
  const auto* full = reinterpret_cast<const ENUMLOGFONTA*>(logFont);
  char key[64];
  // TrueType families are keyed by their full name and others by their face name. The key becomes
  // the family's name, which findFamily and GetFNum match against.
  if (fontType & TRUETYPE_FONTTYPE) {
    copyText(key, sizeof key, reinterpret_cast<const char*>(full->elfFullName),
             strnlen(reinterpret_cast<const char*>(full->elfFullName), LF_FULLFACESIZE));
  } else {
    copyText(key, sizeof key, logFont->lfFaceName, faceLength);
  }
  FontState& fs = fontState();
  uint8_t type = static_cast<uint8_t>(fontType & 0x07);
  if (FontFamily* existing = findFamily(key)) {
    // A repeated key adds no record, but a larger type value replaces the stored type, character
    // set and pitch.
    if (type > existing->fontType) {
      existing->fontType = type;
      existing->charSet = logFont->lfCharSet;
      existing->pitchAndFamily = logFont->lfPitchAndFamily;
    }
    return 1;
  }
  FontFamily family;
  for (int16_t& n : family.numbers) n = -1;
  std::memcpy(family.name, key, sizeof family.name);
  copyText(family.face, sizeof family.face, logFont->lfFaceName, faceLength);
  family.namesDiffer = strcasecmp(family.name, family.face) != 0;
  family.charSet = logFont->lfCharSet;
  family.pitchAndFamily = logFont->lfPitchAndFamily;
  family.fontType = type;
  if (family.namesDiffer) {
    FontSizeEntry size;
    size.logFont = *logFont;
    std::memset(size.logFont.lfFaceName, 0, LF_FACESIZE);
    // Pixel size is the cell height less its internal leading. A 16-pixel cell with 3 of leading
    // records 13.
    size.pixelSize = metrics != nullptr ? static_cast<int>(metrics->tmHeight - metrics->tmInternalLeading) : 0;
    family.sizes.push_back(size);
  }
  // Insertion keeps the families sorted by name, ignoring case. Automatic numbers follow this
  // order.
  auto at = std::lower_bound(fs.families.begin(), fs.families.end(), family,
                             [](const FontFamily& a, const FontFamily& b) { return strcasecmp(a.name, b.name) < 0; });
  fs.families.insert(at, family);
  return 1;
}

TBXAPI int T_EnumFontSizes(const LOGFONTA* logFont, const TEXTMETRICA* metrics, DWORD fontType, LPARAM data) {
  FontState& fs = fontState();
  // Returning 0 stops the enumeration when the index passed in data does not name a family.
  if (logFont == nullptr || data < 0 || static_cast<size_t>(data) >= fs.families.size()) return 0;
  FontSizeEntry size;
  size.logFont = *logFont;
  std::memset(size.logFont.lfFaceName, 0, LF_FACESIZE);
  size.pixelSize = metrics != nullptr ? static_cast<int>(metrics->tmHeight - metrics->tmInternalLeading) : 0;
  fs.families[static_cast<size_t>(data)].sizes.push_back(size);
  return 1;
}

TBXAPI void InitFonts(void) {
  FontState& fs = fontState();
  // The width table handle is allocated once and kept across calls.
  if (fs.widthTable == nullptr) fs.widthTable = qdNewHandle(sizeof(WidthTable));
  fontListEnsure();
}

TBXAPI void GetFontName(short familyID, Str255 name) {
  if (name == nullptr) return;
  name[0] = 0;
  const FontFamily* family = familyForNumber(familyID, nullptr);
  if (family == nullptr) return;
  size_t length = std::strlen(family->name);
  name[0] = static_cast<unsigned char>(length);
  std::memcpy(name + 1, family->name, length);
}

// familyID is 0 when the name matches neither a numbered family nor a map entry. A matching map
// entry with empty parentheses gives -1.
TBXAPI void GetFNum(ConstStr255Param name, short* familyID) {
  if (familyID == nullptr) return;
  *familyID = 0;
  if (name == nullptr) return;
  char text[256];
  // name[0] is the Pascal length byte, at most 255, so the text fits the 256-byte buffer with its
  // terminator.
  copyText(text, sizeof text, reinterpret_cast<const char*>(name + 1), name[0]);
  fontListEnsure();
  if (const FontFamily* family = findFamily(text)) {
    if (family->numbers[0] != -1) {
      *familyID = family->numbers[0];
      return;
    }
  }
  for (const FontMapEntry& entry : fontState().map) {
    if (strcasecmp(entry.name, text) == 0) {
      *familyID = entry.number;
      return;
    }
  }
}

TBXAPI Boolean RealFont(short fontNum, short size) { return true; }

// A nonzero always rebuilds the family list even if one exists. Zero builds it only when none
// exists.
TBXAPI void TBX_UpdateFontList(short always) { fontListBuild(always != 0); }

TBXAPI short TBX_GetIntlSystemFont(void) {
  fontListEnsure();
  return fontState().intlSystemFont;
}

}  // extern "C"
