/*
 * Single-character forms of the Macintosh <-> ANSI tables, for the managers
 * that convert text one character at a time (keys, menus).
 */
#ifndef TBX_SESSION_CHAR_TABLES_H
#define TBX_SESSION_CHAR_TABLES_H

namespace tbx {

unsigned char macToAnsi(unsigned char c);
unsigned char ansiToMac(unsigned char c);

// The character conversion switch (TBX_SystemValue selector 24).
bool characterConversionOn();

}  // namespace tbx

#endif
