/*
 * The face names QuickDraw asks the platform's font mapper for, declared
 * once so that the default font map, the session fonts and the platform's
 * face catalogue cannot drift apart.
 */
#ifndef TBX_COMMON_FONT_FACES_H
#define TBX_COMMON_FONT_FACES_H

namespace tbx {

constexpr const char* kFaceTimesNewRoman = "Times New Roman";
constexpr const char* kFaceArial = "Arial";
constexpr const char* kFaceCourierNew = "Courier New";
constexpr const char* kFaceSymbol = "Symbol";
constexpr const char* kFaceWingdings = "Wingdings";
constexpr const char* kFaceMsSansSerif = "MS Sans Serif";
// The library's own session faces (TBXFONT.FON).
constexpr const char* kFaceSessionSystem = "TBX_System";
constexpr const char* kFaceSessionMono = "TBX_Mono";

}  // namespace tbx

#endif
