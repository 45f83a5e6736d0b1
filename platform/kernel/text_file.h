/*
 * Small text files of the platform's own (initialisation files, string
 * tables), read whole and split into lines.
 */
#ifndef TBXWIN_KERNEL_TEXT_FILE_H
#define TBXWIN_KERNEL_TEXT_FILE_H

#include <string>
#include <vector>

namespace win {

// The lines of a host file, without their "\n" or "\r\n". False when the
// file cannot be read or is larger than maxBytes (then no line is given).
bool readTextLines(const std::string& hostPath, long maxBytes, std::vector<std::string>& lines);

}  // namespace win

#endif
