/*
 * Which font file draws a logical font. Windows face names that applications
 * and the font map use are mapped onto installed families through one table
 * (preferring metric-compatible families), fontconfig finds the files, and
 * font files added with AddFontResourceA come first.
 */
#ifndef TBXWIN_GDI_TEXT_FACE_CATALOG_H
#define TBXWIN_GDI_TEXT_FACE_CATALOG_H

#include <cstdint>
#include <string>
#include <vector>

#include "gdi/text/code_page.h"
#include "wingdi_text.h"

namespace win::text {

// The file chosen for a logical font, and what the font reports of itself.
struct FaceChoice {
  std::string path;         // host path of the font file
  int index = 0;            // face index within the file
  bool embolden = false;    // bold asked for, the file is not bold
  bool slant = false;       // italic asked for, the file is not italic
  uint8_t fontType = TRUETYPE_FONTTYPE;  // as enumeration and metrics report it
  uint8_t pitchAndFamily = 0;            // FIXED_PITCH or VARIABLE_PITCH | FF_*
  uint8_t charSet = ANSI_CHARSET;
  Encoding encoding = Encoding::CodePage1252;
  std::string faceName;     // what GetTextFaceA reports
};

// Chooses the file for `logFont`. False only when no font at all is found.
bool chooseFace(const LOGFONTA& logFont, FaceChoice* choice);

// One family as EnumFontFamiliesA lists it.
struct FamilyListing {
  std::string name;
  uint8_t fontType = TRUETYPE_FONTTYPE;
  uint8_t pitchAndFamily = 0;
  uint8_t charSet = ANSI_CHARSET;
  std::vector<int> rasterSizes;  // pixel sizes of a raster family
};

// Every family in enumeration order: the Windows families the table maps,
// the installed families under their own names, then added font files.
std::vector<FamilyListing> listFamilies();

// Font files added by AddFontResourceA. addFontFile returns the number of
// faces added (0 when the file is missing or not a font).
int addFontFile(const char* windowsPath);
bool removeFontFile(const char* windowsPath);

// Host path for a Windows path, by the kernel's mapping (empty when the
// path cannot be resolved).
std::string hostPathFor(const char* windowsPath);

// Forgets what fontconfig answered (after fonts are added or removed).
void forgetFaceChoices();

}  // namespace win::text

#endif
