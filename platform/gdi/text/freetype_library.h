/*
 * The one FreeType library instance of the process, created on first use
 * and kept until exit (FreeType objects are released with it by the OS).
 */
#ifndef TBXWIN_GDI_TEXT_FREETYPE_LIBRARY_H
#define TBXWIN_GDI_TEXT_FREETYPE_LIBRARY_H

#include <ft2build.h>
#include FT_FREETYPE_H

namespace win::text {

// Null when FreeType cannot start.
inline FT_Library freetypeLibrary() {
  static FT_Library library = [] {
    FT_Library created = nullptr;
    return FT_Init_FreeType(&created) == 0 ? created : nullptr;
  }();
  return library;
}

}  // namespace win::text

#endif
