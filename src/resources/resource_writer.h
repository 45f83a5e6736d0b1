/*
 * Writing resource files: resource data, the map, and the update that
 * writes a file back (in place, or compacted into a fresh file that then
 * replaces the original). Used by the editing calls and CloseResFile.
 */
#ifndef TBX_RESOURCES_RESOURCE_WRITER_H
#define TBX_RESOURCES_RESOURCE_WRITER_H

#include "resources/resource_file.h"

namespace tbx {

enum class UpdateMode { kUpdate, kClose };

// Writes the data of one changed entry (WriteResource), in its old place
// when that is large enough, else at the data end.
OSErr writeEntryData(ResourceFile& file, ResourceEntry& entry, ResType type);

// Writes back what changed: in place when nothing needs compacting, else
// through a fresh file that replaces the original only once it is complete.
// Leaves the file open (kUpdate) or with its handle closed (kClose).
OSErr updateResourceFile(ResourceFile& file, UpdateMode mode);

// Serialises the map of the live entries, with data offsets from
// `offsets` (indexed like map.entries; nil: the entries' own), in the
// layout the library writes (type list at 28). addResFailed when a field
// would overflow.
OSErr buildMapBytes(const ResourceMap& map, const unsigned char headerBytes[16], const uint32_t* offsets,
                    PodArray<unsigned char>* out);

}  // namespace tbx

#endif
