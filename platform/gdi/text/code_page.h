/*
 * The characters that 8-bit text means: code page 1252 for ANSI fonts and the
 * symbol encoding for symbol fonts. Glyph lookup goes through Unicode so that
 * any installed font can stand in for the Windows face an application names.
 */
#ifndef TBXWIN_GDI_TEXT_CODE_PAGE_H
#define TBXWIN_GDI_TEXT_CODE_PAGE_H

#include <cstdint>

namespace win::text {

enum class Encoding : uint8_t { CodePage1252, Symbol };

// The Unicode character byte `code` stands for in `encoding`. Codes the
// encoding leaves undefined map to themselves, as Windows draws them.
uint32_t unicodeFor(Encoding encoding, uint8_t code);

}  // namespace win::text

#endif
