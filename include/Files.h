/*
 * Files.h: the File Manager. Volumes, directories and working directories
 * map onto host drives and directories; files are host files whose bytes are
 * the data fork. Parameter blocks keep the published field order with 2-byte
 * packing; pointer fields are native width, so these records are never
 * written to disk.
 */
#ifndef TBX_FILES_H
#define TBX_FILES_H

#include "MacTypes.h"

TBX_EXTERN_C_BEGIN

enum {
  /* Access permissions for the permission arguments and the ioPermssn field; fsRdWrPerm (3) is
     fsRdPerm (1) ored with fsWrPerm (2), while fsRdWrShPerm (4) is a separate value, not a
     combination of those bits. */
  fsCurPerm = 0,
  fsRdPerm = 1,
  fsWrPerm = 2,
  fsRdWrPerm = 3,
  fsRdWrShPerm = 4
};

/* Positioning modes for SetFPos and ioPosMode; newLineMask equals 1 << newLineBit, that is 0x0080,
   and newLineCharMask covers the high byte of a 16-bit mode word, leaving the low byte's bits
   free. */
enum {
  fsAtMark = 0,
  fsFromStart = 1,
  fsFromLEOF = 2,
  fsFromMark = 3,
  rdVerify = 64,
  newLineBit = 7,
  newLineMask = 0x0080,
  newLineCharMask = 0xFF00
};

/* Directory IDs of the root's parent (1) and of the root itself (2), for parID and dirID
   arguments. */
enum {
  fsRtParID = 1,
  fsRtDirID = 2
};

/* FindFolder. */
enum {
  /* kOnSystemDisk, -32768, is the smallest SInt16 and goes in FindFolder's vRefNum; kCreateFolder
     and kDontCreateFolder go in its createFolder Boolean. */
  kOnSystemDisk = -32768,
  kCreateFolder = 1,
  kDontCreateFolder = 0
};
/* Multi-character literals have implementation-defined values, so each folder type is a 32-bit
   number packing its four characters with the first in the high byte, as the trailing comments
   give them. */
enum {
  kSystemFolderType = 0x6D616373,          /* 'macs' */
  kDesktopFolderType = 0x6465736B,         /* 'desk' */
  kTrashFolderType = 0x74727368,           /* 'trsh' */
  kWhereToEmptyTrashFolderType = 0x656D7074, /* 'empt' */
  kPrintMonitorDocsFolderType = 0x70726E74, /* 'prnt' */
  kStartupFolderType = 0x73747274,         /* 'strt' */
  kShutdownFolderType = 0x73686466,        /* 'shdf' */
  kAppleMenuFolderType = 0x616D6E75,       /* 'amnu' */
  kControlPanelFolderType = 0x6374726C,    /* 'ctrl' */
  kExtensionFolderType = 0x6578746E,       /* 'extn' */
  kFontsFolderType = 0x666F6E74,           /* 'font' */
  kPreferencesFolderType = 0x70726566,     /* 'pref' */
  kTemporaryFolderType = 0x74656D70        /* 'temp' */
};

#pragma pack(push, 2)

/* Finder information for a file: 4 + 4 + 2 + 4 (Point) + 2 = 16 bytes, a size the assertions below
   pin. */
typedef struct FInfo {
  OSType fdType;
  OSType fdCreator;
  UInt16 fdFlags;
  Point fdLocation;
  SInt16 fdFldr;
} FInfo;

/* Extended Finder information: 2 + 3 × 2 + 1 + 1 + 2 + 4 = 16 bytes, with fdPutAway at offset 12. */
typedef struct FXInfo {
  SInt16 fdIconID;
  SInt16 fdUnused[3];
  SInt8 fdScript;
  SInt8 fdXFlags;
  SInt16 fdComment;
  SInt32 fdPutAway;
} FXInfo;

/* Directory counterpart of FInfo: an 8-byte Rect, 2 flag bytes, a 4-byte Point and a 2-byte view,
   16 bytes, the same space FInfo takes in the file records. */
typedef struct DInfo {
  Rect frRect;
  UInt16 frFlags;
  Point frLocation;
  SInt16 frView;
} DInfo;

/* Directory counterpart of FXInfo, also 16 bytes, so the fields after it in DirInfo line up with
   those after FXInfo in HFileInfo. */
typedef struct DXInfo {
  Point frScroll;
  SInt32 frOpenChain;
  SInt8 frScript;
  SInt8 frXFlags;
  SInt16 frComment;
  SInt32 frPutAway;
} DXInfo;

/* vRefNum sits at offset 0, parID at 2 because the 2-byte packing adds no padding, and name is a
   64-byte Str63 (length byte plus 63 characters): 2 + 4 + 64 = 70 bytes. */
typedef struct FSSpec {
  SInt16 vRefNum;
  SInt32 parID;
  Str63 name;
} FSSpec;
typedef FSSpec* FSSpecPtr;
typedef FSSpecPtr* FSSpecHandle;

/* The forward declaration lets the completion procedure type name the parameter block union before
   its members are defined. */
union ParamBlockRec;
typedef union ParamBlockRec* ParmBlkPtr;
/* Completion routines are plain function pointers, and IOCompletionUPP is that same type, with no
   routine descriptor in between. */
typedef void (*IOCompletionProcPtr)(ParmBlkPtr paramBlock);
typedef IOCompletionProcPtr IOCompletionUPP;

/* Common prefix pasted into every parameter block, so qLink through ioVRefNum sit at identical
   offsets in each record and can be read through any union member; its four pointer fields are
   native width, so every later offset grows with the host pointer size. */
#define TBX_PARAM_BLOCK_HEADER \
  QElemPtr qLink;              \
  SInt16 qType;                \
  SInt16 ioTrap;               \
  Ptr ioCmdAddr;               \
  IOCompletionUPP ioCompletion; \
  OSErr ioResult;              \
  StringPtr ioNamePtr;         \
  SInt16 ioVRefNum

/* ioRefNum names the open file, ioBuffer and ioReqCount describe the requested transfer,
   ioActCount holds the amount moved, and ioPosMode with ioPosOffset say where it starts. */
typedef struct IOParam {
  TBX_PARAM_BLOCK_HEADER;
  SInt16 ioRefNum;
  SInt8 ioVersNum;
  SInt8 ioPermssn;
  Ptr ioMisc;
  Ptr ioBuffer;
  SInt32 ioReqCount;
  SInt32 ioActCount;
  SInt16 ioPosMode;
  SInt32 ioPosOffset;
} IOParam;

/* Matches HFileParam field for field, except that the 32-bit slot after ioFlFndrInfo is ioFlNum
   here and ioDirID there, so both share offsets inside HParamBlockRec. */
typedef struct FileParam {
  TBX_PARAM_BLOCK_HEADER;
  SInt16 ioFRefNum;
  SInt8 ioFVersNum;
  SInt8 filler1;
  SInt16 ioFDirIndex;
  SInt8 ioFlAttrib;
  SInt8 ioFlVersNum;
  FInfo ioFlFndrInfo;
  UInt32 ioFlNum;
  UInt16 ioFlStBlk;
  SInt32 ioFlLgLen;
  SInt32 ioFlPyLen;
  UInt16 ioFlRStBlk;
  SInt32 ioFlRLgLen;
  SInt32 ioFlRPyLen;
  UInt32 ioFlCrDat;
  UInt32 ioFlMdDat;
} FileParam;

/* Field sizes match HVolumeParam up to ioVFrBlk, though some differ in sign or name; filler2
   places ioVolIndex at the same offset in both. */
typedef struct VolumeParam {
  TBX_PARAM_BLOCK_HEADER;
  SInt32 filler2;
  SInt16 ioVolIndex;
  UInt32 ioVCrDate;
  UInt32 ioVLsBkUp;
  UInt16 ioVAtrb;
  UInt16 ioVNmFls;
  UInt16 ioVDirSt;
  SInt16 ioVBlLn;
  UInt16 ioVNmAlBlks;
  SInt32 ioVAlBlkSiz;
  SInt32 ioVClpSiz;
  UInt16 ioAlBlSt;
  UInt32 ioVNxtFNum;
  UInt16 ioVFrBlk;
} VolumeParam;

/* csParam gives 11 × 2 = 22 bytes of call-specific data after the control code. */
typedef struct CntrlParam {
  TBX_PARAM_BLOCK_HEADER;
  SInt16 ioCRefNum;
  SInt16 csCode;
  SInt16 csParam[11];
} CntrlParam;

typedef struct SlotDevParam {
  TBX_PARAM_BLOCK_HEADER;
  SInt16 ioSRefNum;
  SInt8 ioSVersNum;
  SInt8 ioSPermssn;
  Ptr ioSMix;
  SInt16 ioSFlags;
  SInt8 ioSlot;
  SInt8 ioID;
} SlotDevParam;

typedef struct MultiDevParam {
  TBX_PARAM_BLOCK_HEADER;
  SInt16 ioMRefNum;
  SInt8 ioMVersNum;
  SInt8 ioMPermssn;
  Ptr ioMMix;
  SInt16 ioMFlags;
  Ptr ioSEBlkPtr;
} MultiDevParam;

/* Every member begins with the same header, so ioResult or ioVRefNum reads the same through any
   member; allocating the whole union rather than one member leaves room for every call's fields. */
typedef union ParamBlockRec {
  IOParam ioParam;
  FileParam fileParam;
  VolumeParam volumeParam;
  CntrlParam cntrlParam;
  SlotDevParam slotDevParam;
  MultiDevParam multiDevParam;
} ParamBlockRec;

typedef struct HFileParam {
  TBX_PARAM_BLOCK_HEADER;
  SInt16 ioFRefNum;
  SInt8 ioFVersNum;
  SInt8 filler1;
  SInt16 ioFDirIndex;
  SInt8 ioFlAttrib;
  SInt8 ioFlVersNum;
  FInfo ioFlFndrInfo;
  SInt32 ioDirID;
  UInt16 ioFlStBlk;
  SInt32 ioFlLgLen;
  SInt32 ioFlPyLen;
  UInt16 ioFlRStBlk;
  SInt32 ioFlRLgLen;
  SInt32 ioFlRPyLen;
  UInt32 ioFlCrDat;
  UInt32 ioFlMdDat;
} HFileParam;

/* Extended volume information; ioVFndrInfo alone takes 8 × 4 = 32 bytes at the end. */
typedef struct HVolumeParam {
  TBX_PARAM_BLOCK_HEADER;
  SInt32 filler2;
  SInt16 ioVolIndex;
  UInt32 ioVCrDate;
  UInt32 ioVLsMod;
  SInt16 ioVAtrb;
  UInt16 ioVNmFls;
  UInt16 ioVBitMap;
  UInt16 ioAllocPtr;
  UInt16 ioVNmAlBlks;
  UInt32 ioVAlBlkSiz;
  UInt32 ioVClpSiz;
  UInt16 ioAlBlSt;
  UInt32 ioVNxtCNID;
  UInt16 ioVFrBlk;
  UInt16 ioVSigWord;
  SInt16 ioVDrvInfo;
  SInt16 ioVDRefNum;
  SInt16 ioVFSID;
  UInt32 ioVBkUp;
  SInt16 ioVSeqNum;
  UInt32 ioVWrCnt;
  UInt32 ioVFilCnt;
  UInt32 ioVDirCnt;
  SInt32 ioVFndrInfo[8];
} HVolumeParam;

typedef struct AccessParam {
  TBX_PARAM_BLOCK_HEADER;
  SInt16 filler3;
  SInt16 ioDenyModes;
  SInt16 filler4;
  SInt8 filler5;
  SInt8 ioACUser;
  SInt32 filler6;
  SInt32 ioACOwnerID;
  SInt32 ioACGroupID;
  SInt32 ioACAccess;
  SInt32 ioDirID;
} AccessParam;

typedef struct ObjParam {
  TBX_PARAM_BLOCK_HEADER;
  SInt16 filler7;
  SInt16 ioObjType;
  StringPtr ioObjNamePtr;
  SInt32 ioObjID;
} ObjParam;

typedef struct CopyParam {
  TBX_PARAM_BLOCK_HEADER;
  SInt16 ioDstVRefNum;
  SInt16 filler8;
  StringPtr ioNewName;
  StringPtr ioCopyName;
  SInt32 ioNewDirID;
  SInt32 filler14;
  SInt32 filler15;
} CopyParam;

/* filler10 through filler13 take 2 + 4 + 4 + 4 = 14 bytes, the same as WDPBRec's filler2[7], so
   ioWDDirID sits at the same offset in both records. */
typedef struct WDParam {
  TBX_PARAM_BLOCK_HEADER;
  SInt16 filler9;
  SInt16 ioWDIndex;
  SInt32 ioWDProcID;
  SInt16 ioWDVRefNum;
  SInt16 filler10;
  SInt32 filler11;
  SInt32 filler12;
  SInt32 filler13;
  SInt32 ioWDDirID;
} WDParam;

typedef struct FIDParam {
  TBX_PARAM_BLOCK_HEADER;
  SInt32 filler14;
  StringPtr ioDestNamePtr;
  SInt32 filler15;
  SInt32 ioDestDirID;
  SInt32 filler16;
  SInt32 filler17;
  SInt32 ioSrcDirID;
  SInt16 filler18;
  SInt32 ioFileID;
} FIDParam;

/* Union for the hierarchical calls; it keeps the flat shapes too, so IOParam or FileParam fields
   stay reachable through an HParmBlkPtr. */
typedef union HParamBlockRec {
  IOParam ioParam;
  FileParam fileParam;
  VolumeParam volumeParam;
  CntrlParam cntrlParam;
  HFileParam fileParamH;
  HVolumeParam volumeParamH;
  AccessParam accessParam;
  ObjParam objParam;
  CopyParam copyParam;
  WDParam wdParam;
  FIDParam fidParam;
} HParamBlockRec;
typedef HParamBlockRec* HParmBlkPtr;

/* Up to ioFlMdDat this follows HFileParam, with ioACUser in the byte HFileParam calls ioFlVersNum;
   it then adds the backup date, extended Finder information, parent ID and clump size. */
typedef struct HFileInfo {
  TBX_PARAM_BLOCK_HEADER;
  SInt16 ioFRefNum;
  SInt8 ioFVersNum;
  SInt8 filler1;
  SInt16 ioFDirIndex;
  SInt8 ioFlAttrib;
  SInt8 ioACUser;
  FInfo ioFlFndrInfo;
  SInt32 ioDirID;
  UInt16 ioFlStBlk;
  SInt32 ioFlLgLen;
  SInt32 ioFlPyLen;
  UInt16 ioFlRStBlk;
  SInt32 ioFlRLgLen;
  SInt32 ioFlRPyLen;
  UInt32 ioFlCrDat;
  UInt32 ioFlMdDat;
  UInt32 ioFlBkDat;
  FXInfo ioFlXFndrInfo;
  SInt32 ioFlParID;
  SInt32 ioFlClpSiz;
} HFileInfo;

/* Laid out to overlay HFileInfo: ioDrNmFls plus filler3[9] take 2 + 18 = 20 bytes, matching
   ioFlStBlk through ioFlRPyLen (2 + 4 + 4 + 2 + 4 + 4), so the three dates, the 16-byte Finder
   blocks and ioDrParID line up with ioFlParID. */
typedef struct DirInfo {
  TBX_PARAM_BLOCK_HEADER;
  SInt16 ioFRefNum;
  SInt8 ioFVersNum;
  SInt8 filler1;
  SInt16 ioFDirIndex;
  SInt8 ioFlAttrib;
  SInt8 ioACUser;
  DInfo ioDrUsrWds;
  SInt32 ioDrDirID;
  UInt16 ioDrNmFls;
  SInt16 filler3[9];
  UInt32 ioDrCrDat;
  UInt32 ioDrMdDat;
  UInt32 ioDrBkDat;
  DXInfo ioDrFndrInfo;
  SInt32 ioDrParID;
} DirInfo;

/* One record serves both kinds of catalog entry: the header, ioFDirIndex, ioFlAttrib and the dates
   share offsets, and which member's remaining fields mean anything depends on whether the entry is
   a file or a directory. */
typedef union CInfoPBRec {
  HFileInfo hFileInfo;
  DirInfo dirInfo;
} CInfoPBRec;
typedef CInfoPBRec* CInfoPBPtr;

typedef struct WDPBRec {
  TBX_PARAM_BLOCK_HEADER;
  SInt16 filler1;
  SInt16 ioWDIndex;
  SInt32 ioWDProcID;
  SInt16 ioWDVRefNum;
  SInt16 filler2[7];
  SInt32 ioWDDirID;
} WDPBRec;
typedef WDPBRec* WDPBPtr;

typedef struct FCBPBRec {
  TBX_PARAM_BLOCK_HEADER;
  SInt16 ioRefNum;
  SInt16 filler;
  SInt16 ioFCBIndx;
  SInt16 filler1;
  SInt32 ioFCBFlNm;
  SInt16 ioFCBFlags;
  UInt16 ioFCBStBlk;
  SInt32 ioFCBEOF;
  SInt32 ioFCBPLen;
  SInt32 ioFCBCrPs;
  SInt16 ioFCBVRefNum;
  SInt32 ioFCBClpSiz;
  SInt32 ioFCBParID;
} FCBPBRec;
typedef FCBPBRec* FCBPBPtr;

/* PBHGetVolParms fills this from its start, at most 20 bytes. */
typedef struct GetVolParmsInfoBuffer {
  SInt16 vMVersion;
  SInt32 vMAttrib;
  Handle vMLocalHand;
  SInt32 vMServerAdr;
  SInt32 vMVolumeGrade;
  SInt16 vMForeignPrivID;
} GetVolParmsInfoBuffer;

/* Incomplete types: they can be pointed to and passed along, but not sized or dereferenced. */
typedef struct VCB VCB;
typedef struct DrvQEl DrvQEl;
typedef DrvQEl* DrvQElPtr;

#pragma pack(pop)

#undef TBX_PARAM_BLOCK_HEADER

#ifdef __cplusplus
/* Each Finder block must stay 16 bytes, or the DirInfo overlay of HFileInfo would drift. */
static_assert(sizeof(FInfo) == 16, "FInfo is 16 bytes");
static_assert(sizeof(FXInfo) == 16, "FXInfo is 16 bytes");
static_assert(sizeof(DInfo) == 16, "DInfo is 16 bytes");
static_assert(sizeof(DXInfo) == 16, "DXInfo is 16 bytes");
/* 70 holds only under the 2-byte packing; natural alignment would move parID to offset 4 and make
   the record 72. */
static_assert(sizeof(FSSpec) == 70, "FSSpec is 70 bytes");
/* qType follows qLink directly, so its offset equals the host pointer size, 8 on a 64-bit host and
   4 on a 32-bit one. */
static_assert(offsetof(IOParam, qType) == sizeof(void*), "parameter block header");
#endif

/* ---- Volumes and working directories -------------------------------------- */

EXTERN_API(OSErr) GetVol(StringPtr volName, SInt16* vRefNum);
/* Each PB call here takes its record and an async flag, and each Sync call takes the record alone. */
EXTERN_API(OSErr) SetVol(ConstStr63Param volName, SInt16 vRefNum);
EXTERN_API(OSErr) HGetVol(StringPtr volName, SInt16* vRefNum, SInt32* dirID);
EXTERN_API(OSErr) HSetVol(ConstStr63Param volName, SInt16 vRefNum, SInt32 dirID);
EXTERN_API(OSErr) PBGetVol(ParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBSetVol(ParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBHGetVol(WDPBPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBHSetVol(WDPBPtr paramBlock, Boolean async);
/* A working directory reference from OpenWD stands for a volume and directory pair; GetWDInfo maps
   it back and CloseWD releases it. */
EXTERN_API(OSErr) OpenWD(SInt16 vRefNum, SInt32 dirID, SInt32 procID, SInt16* wdRefNum);
EXTERN_API(OSErr) CloseWD(SInt16 wdRefNum);
EXTERN_API(OSErr) GetWDInfo(SInt16 wdRefNum, SInt16* vRefNum, SInt32* dirID, SInt32* procID);
EXTERN_API(OSErr) PBOpenWD(WDPBPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBCloseWD(WDPBPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBGetWDInfo(WDPBPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBGetWDInfoSync(WDPBPtr paramBlock);
EXTERN_API(OSErr) GetVInfo(SInt16 drvNum, StringPtr volName, SInt16* vRefNum, SInt32* freeBytes);
EXTERN_API(OSErr) PBGetVInfo(ParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBGetVInfoSync(ParmBlkPtr paramBlock);
EXTERN_API(OSErr) PBHGetVInfo(HParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBHGetVInfoSync(HParmBlkPtr paramBlock);
EXTERN_API(OSErr) PBHGetVolParms(HParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBHGetVolParmsSync(HParmBlkPtr paramBlock);
EXTERN_API(OSErr) FlushVol(ConstStr63Param volName, SInt16 vRefNum);
EXTERN_API(OSErr) PBFlushVol(ParmBlkPtr paramBlock, Boolean async);
/* vRefNum may be kOnSystemDisk and folderType one of the codes above; createFolder takes
   kCreateFolder or kDontCreateFolder. */
EXTERN_API(OSErr) FindFolder(SInt16 vRefNum, OSType folderType, Boolean createFolder,
                             SInt16* foundVRefNum, SInt32* foundDirID);
EXTERN_API(OSErr) FSMakeFSSpec(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName, FSSpec* fileSpec);
EXTERN_API(QHdrPtr) GetDrvQHdr(void);
EXTERN_API(QHdrPtr) GetVCBQHdr(void);
EXTERN_API(void) DILoad(void);
EXTERN_API(void) DIUnload(void);
EXTERN_API(SInt16) DIBadMount(Point where, SInt32 evtMessage);

/* ---- Opening, reading and writing ------------------------------------------- */

EXTERN_API(OSErr) FSOpen(ConstStr255Param fileName, SInt16 vRefNum, SInt16* refNum);
/* permission takes one of the fs...Perm values above. */
EXTERN_API(OSErr) HOpen(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName, SInt8 permission,
                        SInt16* refNum);
EXTERN_API(OSErr) HOpenDF(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName, SInt8 permission,
                          SInt16* refNum);
EXTERN_API(OSErr) FSpOpenDF(const FSSpec* fileSpec, SInt8 permission, SInt16* refNum);
EXTERN_API(OSErr) PBOpen(ParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBHOpen(HParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBHOpenSync(HParmBlkPtr paramBlock);
EXTERN_API(OSErr) FSClose(SInt16 refNum);
EXTERN_API(OSErr) PBClose(ParmBlkPtr paramBlock, Boolean async);
/* count is both input and output: the C wrappers below load its value before the call and store
   the result back afterwards, so it must hold the requested byte count on entry. */
EXTERN_API(OSErr) FSRead(SInt16 refNum, SInt32* count, void* buffPtr);
EXTERN_API(OSErr) FSWrite(SInt16 refNum, SInt32* count, const void* buffPtr);
EXTERN_API(OSErr) PBRead(ParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBWrite(ParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) GetFPos(SInt16 refNum, SInt32* filePos);
/* posMode takes fsAtMark, fsFromStart, fsFromLEOF or fsFromMark, and posOff is counted from that
   point. */
EXTERN_API(OSErr) SetFPos(SInt16 refNum, SInt16 posMode, SInt32 posOff);
EXTERN_API(OSErr) PBGetFPos(ParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBSetFPos(ParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) GetEOF(SInt16 refNum, SInt32* logEOF);
EXTERN_API(OSErr) SetEOF(SInt16 refNum, SInt32 logEOF);
EXTERN_API(OSErr) PBGetEOF(ParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBSetEOF(ParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) Allocate(SInt16 refNum, SInt32* count);
EXTERN_API(OSErr) PBGetFCBInfo(FCBPBPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBGetFCBInfoSync(FCBPBPtr paramBlock);
EXTERN_API(OSErr) GetVRefNum(SInt16 fileRefNum, SInt16* vRefNum);
EXTERN_API(OSErr) PBFlushFile(ParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBFlushFileAsync(ParmBlkPtr paramBlock);

/* ---- Creating, deleting, renaming and exchanging ---------------------------- */

EXTERN_API(OSErr) Create(ConstStr255Param fileName, SInt16 vRefNum, OSType creator, OSType fileType);
/* The argument order is creator before fileType, here as in Create and FSpCreate. */
EXTERN_API(OSErr) HCreate(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName, OSType creator,
                          OSType fileType);
EXTERN_API(OSErr) FSpCreate(const FSSpec* fileSpec, OSType creator, OSType fileType, ScriptCode scriptTag);
EXTERN_API(OSErr) PBCreate(ParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBHCreate(HParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) FSDelete(ConstStr255Param fileName, SInt16 vRefNum);
EXTERN_API(OSErr) HDelete(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName);
EXTERN_API(OSErr) FSpDelete(const FSSpec* fileSpec);
EXTERN_API(OSErr) PBDelete(ParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBHDelete(HParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) Rename(ConstStr255Param oldName, SInt16 vRefNum, ConstStr255Param newName);
EXTERN_API(OSErr) HRename(SInt16 vRefNum, SInt32 dirID, ConstStr255Param oldName, ConstStr255Param newName);
EXTERN_API(OSErr) FSpRename(const FSSpec* fileSpec, ConstStr255Param newName);
EXTERN_API(OSErr) PBHRename(HParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) FSpExchangeFiles(const FSSpec* source, const FSSpec* dest);

/* ---- Calls this library does not carry out ---------------------------------- */

EXTERN_API(OSErr) OpenRF(ConstStr255Param fileName, SInt16 vRefNum, SInt16* refNum);
EXTERN_API(OSErr) HOpenRF(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName, SInt8 permission,
                          SInt16* refNum);
EXTERN_API(OSErr) PBOpenRF(ParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBHOpenRF(HParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBHOpenDeny(HParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBHOpenDenySync(HParmBlkPtr paramBlock);
EXTERN_API(OSErr) PBHSetFLock(HParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBHRstFLock(HParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBLockRange(ParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBUnlockRange(ParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBControl(ParmBlkPtr paramBlock, Boolean async);
EXTERN_API(OSErr) PBControlSync(ParmBlkPtr paramBlock);

TBX_EXTERN_C_END

/* BEGIN long out-parameters (tools/long_out_params.py) */
#ifndef TBX_NO_TOOLBOX_NAMES
#ifdef __cplusplus
extern "C++" {
/* These templates take a pointer to some other type, such as a 64-bit long; an SInt32* argument
   still calls the C function directly, because overload resolution prefers the non-template on an
   exact match. They sit in an extern "C++" block because templates cannot have C linkage. */
template <class T0>
inline OSErr FSRead(SInt16 refNum, T0* count, void* buffPtr) {
  /* Each template builds one TBX_Out32 per long out-parameter from the caller's pointer and passes
     its s() in that parameter's place; the other arguments pass through unchanged. */
  TBX_Out32<T0> count32(count);
  return FSRead(refNum, count32.s(), buffPtr);
}
template <class T0>
inline OSErr FSWrite(SInt16 refNum, T0* count, const void* buffPtr) {
  TBX_Out32<T0> count32(count);
  return FSWrite(refNum, count32.s(), buffPtr);
}
template <class T0>
inline OSErr GetFPos(SInt16 refNum, T0* filePos) {
  TBX_Out32<T0> filePos32(filePos);
  return GetFPos(refNum, filePos32.s());
}
template <class T0>
inline OSErr GetEOF(SInt16 refNum, T0* logEOF) {
  TBX_Out32<T0> logEOF32(logEOF);
  return GetEOF(refNum, logEOF32.s());
}
template <class T0>
inline OSErr Allocate(SInt16 refNum, T0* count) {
  TBX_Out32<T0> count32(count);
  return Allocate(refNum, count32.s());
}
template <class T0>
inline OSErr HGetVol(StringPtr volName, SInt16* vRefNum, T0* dirID) {
  TBX_Out32<T0> dirID32(dirID);
  return HGetVol(volName, vRefNum, dirID32.s());
}
/* GetWDInfo has two such parameters, each with its own template type and its own TBX_Out32. */
template <class T0, class T1>
inline OSErr GetWDInfo(SInt16 wdRefNum, SInt16* vRefNum, T0* dirID, T1* procID) {
  TBX_Out32<T0> dirID32(dirID);
  TBX_Out32<T1> procID32(procID);
  return GetWDInfo(wdRefNum, vRefNum, dirID32.s(), procID32.s());
}
template <class T0>
inline OSErr GetVInfo(SInt16 drvNum, StringPtr volName, SInt16* vRefNum, T0* freeBytes) {
  TBX_Out32<T0> freeBytes32(freeBytes);
  return GetVInfo(drvNum, volName, vRefNum, freeBytes32.s());
}
template <class T0>
inline OSErr FindFolder(SInt16 vRefNum, OSType folderType, Boolean createFolder, SInt16* foundVRefNum, T0* foundDirID) {
  TBX_Out32<T0> foundDirID32(foundDirID);
  return FindFolder(vRefNum, folderType, createFolder, foundVRefNum, foundDirID32.s());
}
}
#elif defined(TBX_OUT_KIND)
/* Without C++, each call becomes a macro that passes the caller's pointer as void* plus a
   TBX_OUT_KIND tag; the helper loads the current value into a SInt32, passes its address, or null
   if the caller passed null, then stores the value back even when the call returns an error. */
static __inline__ OSErr TBX_FSRead32(SInt16 refNum, void* count, int countKind, void* buffPtr) {
  SInt32 count32 = (SInt32)TBX_LoadOut32(count, countKind);
  /* Parenthesising the name suppresses any function-like FSRead macro, so the helper always
     reaches the real function. */
  OSErr result = (FSRead)(refNum, count != 0 ? &count32 : 0, buffPtr);
  TBX_StoreOut32(count, countKind, (SInt32)count32);
  return result;
}
/* From here on every FSRead(...) call goes through the helper; TBX_OUT_PTR and TBX_OUT_KIND each
   receive the count argument expression. */
#define FSRead(refNum, count, buffPtr) TBX_FSRead32((refNum), TBX_OUT_PTR(count), TBX_OUT_KIND(count), (buffPtr))
static __inline__ OSErr TBX_FSWrite32(SInt16 refNum, void* count, int countKind, const void* buffPtr) {
  SInt32 count32 = (SInt32)TBX_LoadOut32(count, countKind);
  OSErr result = (FSWrite)(refNum, count != 0 ? &count32 : 0, buffPtr);
  TBX_StoreOut32(count, countKind, (SInt32)count32);
  return result;
}
#define FSWrite(refNum, count, buffPtr) TBX_FSWrite32((refNum), TBX_OUT_PTR(count), TBX_OUT_KIND(count), (buffPtr))
static __inline__ OSErr TBX_GetFPos32(SInt16 refNum, void* filePos, int filePosKind) {
  SInt32 filePos32 = (SInt32)TBX_LoadOut32(filePos, filePosKind);
  OSErr result = (GetFPos)(refNum, filePos != 0 ? &filePos32 : 0);
  TBX_StoreOut32(filePos, filePosKind, (SInt32)filePos32);
  return result;
}
#define GetFPos(refNum, filePos) TBX_GetFPos32((refNum), TBX_OUT_PTR(filePos), TBX_OUT_KIND(filePos))
static __inline__ OSErr TBX_GetEOF32(SInt16 refNum, void* logEOF, int logEOFKind) {
  SInt32 logEOF32 = (SInt32)TBX_LoadOut32(logEOF, logEOFKind);
  OSErr result = (GetEOF)(refNum, logEOF != 0 ? &logEOF32 : 0);
  TBX_StoreOut32(logEOF, logEOFKind, (SInt32)logEOF32);
  return result;
}
#define GetEOF(refNum, logEOF) TBX_GetEOF32((refNum), TBX_OUT_PTR(logEOF), TBX_OUT_KIND(logEOF))
static __inline__ OSErr TBX_Allocate32(SInt16 refNum, void* count, int countKind) {
  SInt32 count32 = (SInt32)TBX_LoadOut32(count, countKind);
  OSErr result = (Allocate)(refNum, count != 0 ? &count32 : 0);
  TBX_StoreOut32(count, countKind, (SInt32)count32);
  return result;
}
#define Allocate(refNum, count) TBX_Allocate32((refNum), TBX_OUT_PTR(count), TBX_OUT_KIND(count))
static __inline__ OSErr TBX_HGetVol32(StringPtr volName, SInt16* vRefNum, void* dirID, int dirIDKind) {
  SInt32 dirID32 = (SInt32)TBX_LoadOut32(dirID, dirIDKind);
  OSErr result = (HGetVol)(volName, vRefNum, dirID != 0 ? &dirID32 : 0);
  TBX_StoreOut32(dirID, dirIDKind, (SInt32)dirID32);
  return result;
}
#define HGetVol(volName, vRefNum, dirID) TBX_HGetVol32((volName), (vRefNum), TBX_OUT_PTR(dirID), TBX_OUT_KIND(dirID))
static __inline__ OSErr TBX_GetWDInfo32(SInt16 wdRefNum, SInt16* vRefNum, void* dirID, int dirIDKind, void* procID, int procIDKind) {
  SInt32 dirID32 = (SInt32)TBX_LoadOut32(dirID, dirIDKind);
  SInt32 procID32 = (SInt32)TBX_LoadOut32(procID, procIDKind);
  /* Both out-parameters are loaded before the call and stored after it, each under its own kind
     tag; either may be null and is then passed as null. */
  OSErr result = (GetWDInfo)(wdRefNum, vRefNum, dirID != 0 ? &dirID32 : 0, procID != 0 ? &procID32 : 0);
  TBX_StoreOut32(dirID, dirIDKind, (SInt32)dirID32);
  TBX_StoreOut32(procID, procIDKind, (SInt32)procID32);
  return result;
}
#define GetWDInfo(wdRefNum, vRefNum, dirID, procID) TBX_GetWDInfo32((wdRefNum), (vRefNum), TBX_OUT_PTR(dirID), TBX_OUT_KIND(dirID), TBX_OUT_PTR(procID), TBX_OUT_KIND(procID))
static __inline__ OSErr TBX_GetVInfo32(SInt16 drvNum, StringPtr volName, SInt16* vRefNum, void* freeBytes, int freeBytesKind) {
  SInt32 freeBytes32 = (SInt32)TBX_LoadOut32(freeBytes, freeBytesKind);
  OSErr result = (GetVInfo)(drvNum, volName, vRefNum, freeBytes != 0 ? &freeBytes32 : 0);
  TBX_StoreOut32(freeBytes, freeBytesKind, (SInt32)freeBytes32);
  return result;
}
#define GetVInfo(drvNum, volName, vRefNum, freeBytes) TBX_GetVInfo32((drvNum), (volName), (vRefNum), TBX_OUT_PTR(freeBytes), TBX_OUT_KIND(freeBytes))
static __inline__ OSErr TBX_FindFolder32(SInt16 vRefNum, OSType folderType, Boolean createFolder, SInt16* foundVRefNum, void* foundDirID, int foundDirIDKind) {
  SInt32 foundDirID32 = (SInt32)TBX_LoadOut32(foundDirID, foundDirIDKind);
  OSErr result = (FindFolder)(vRefNum, folderType, createFolder, foundVRefNum, foundDirID != 0 ? &foundDirID32 : 0);
  TBX_StoreOut32(foundDirID, foundDirIDKind, (SInt32)foundDirID32);
  return result;
}
/* The last macro is defined after every helper, so no helper's own call is rewritten; a caller
   passing an SInt32* here still goes through a local copy. */
#define FindFolder(vRefNum, folderType, createFolder, foundVRefNum, foundDirID) TBX_FindFolder32((vRefNum), (folderType), (createFolder), (foundVRefNum), TBX_OUT_PTR(foundDirID), TBX_OUT_KIND(foundDirID))
#endif
#endif
/* END long out-parameters */

#endif
