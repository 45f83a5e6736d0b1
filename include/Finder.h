/*
 * Finder.h: the Finder's records and flags. They come with the catalog
 * calls of the File Manager.
 */
#ifndef TBX_FINDER_H
#define TBX_FINDER_H

#include "MacTypes.h"
#include "Files.h"

#endif
