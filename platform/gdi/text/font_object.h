/*
 * The text engine's side of the GDI's font objects: the realization kept in
 * a FontObject's engineData, made on first use and released with the object.
 */
#ifndef TBXWIN_GDI_TEXT_FONT_OBJECT_H
#define TBXWIN_GDI_TEXT_FONT_OBJECT_H

#include "gdi/text/realized_font.h"
#include "wingdi_text.h"

namespace win::text {

// The realized font of `handle`, or of the stock system font when `handle`
// is not a font that can be realized (what a DC without one draws with).
RealizedFont* realizedFontFor(HGDIOBJ handle);

}  // namespace win::text

#endif
