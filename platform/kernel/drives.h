/*
 * The drive table of the stand-in: drive letters name Linux directories.
 * C: is / unless TBX_DRIVES says otherwise; TBX_DRIVES holds letter=directory
 * pairs separated by ';', each optionally followed by ",removable", ",remote",
 * ",cdrom" or ",ramdisk" (fixed otherwise): "D=/tmp/x;A=/tmp/floppy,removable".
 */
#ifndef TBXWIN_KERNEL_DRIVES_H
#define TBXWIN_KERNEL_DRIVES_H

#include <string>

#include "windef.h"

namespace win {

// Re-reads TBX_DRIVES (tests change it while running). Also drops the path
// cache, whose entries depend on the table.
void reloadDriveTable();

// The Linux directory of drive `letter` (any case) without a trailing '/'
// except for "/" itself; false when the letter is not mapped.
bool driveRoot(char letter, std::string& root);

// DRIVE_* type of a mapped letter, DRIVE_NO_ROOT_DIR otherwise.
unsigned driveType(char letter);

// The Windows form of an absolute Linux path: the drive whose directory is
// the longest prefix of it, then the rest with '\' separators ("C:\tmp\x").
// False when no drive holds the path.
bool windowsFormOf(const std::string& linuxPath, std::string& windowsPath);

// The current directory in Windows form, from the process's real one.
bool currentWindowsDirectory(std::string& windowsPath);

}  // namespace win

#endif
