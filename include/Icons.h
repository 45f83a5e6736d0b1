/*
 * Icons.h: the icon utilities. Their calls come with icons and cursors.
 */
#ifndef TBX_ICONS_H
#define TBX_ICONS_H

#include "MacTypes.h"
#include "Quickdraw.h"

TBX_EXTERN_C_BEGIN

enum {
  /* PlotIconID alignments: bit 0 vertical, bit 2 horizontal; bits 1 and 3
     take the far edge instead of the centre. */
  kAlignNone = 0x00,
  kAlignVerticalCenter = 0x01,
  kAlignTop = 0x02,
  kAlignBottom = 0x03,
  kAlignHorizontalCenter = 0x04,
  kAlignAbsoluteCenter = 0x05,
  kAlignCenterTop = 0x06,
  kAlignCenterBottom = 0x07,
  kAlignLeft = 0x08,
  kAlignCenterLeft = 0x09,
  kAlignTopLeft = 0x0A,
  kAlignBottomLeft = 0x0B,
  kAlignRight = 0x0C,
  kAlignCenterRight = 0x0D,
  kAlignTopRight = 0x0E,
  kAlignBottomRight = 0x0F
};

enum { kTransformNone = 0x00 };

EXTERN_API(void) PlotIcon(const Rect* theRect, Handle theIcon);
EXTERN_API(void) PlotCIcon(const Rect* theRect, CIconHandle theIcon);
EXTERN_API(OSErr) PlotIconID(const Rect* theRect, IconAlignmentType align, IconTransformType transform,
                             short theResID);

TBX_EXTERN_C_END


#endif
