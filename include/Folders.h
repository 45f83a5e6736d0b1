/* Folders.h: older home of FindFolder and its constants; forwards to Files.h. */
#include "Files.h"
