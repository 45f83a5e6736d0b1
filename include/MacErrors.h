/*
 * MacErrors.h: the published result codes (OSErr) of every manager.
 */
#ifndef TBX_MACERRORS_H
#define TBX_MACERRORS_H

/* Every value fits in SInt16, so each one can be stored in an OSErr without loss. The code with
   the largest magnitude is fontNotOutlineErr at -32615. Several names share one value: qErr,
   iPrSavPFil and dialogKindErr are all -1. A switch on OSErr can take only one case label per
   value, because duplicate case values do not compile in C or C++. */
enum {
  /* General and operating system */
  qErr = -1,
  vTypErr = -2,
  corErr = -3,
  unimpErr = -4,
  seNoDB = -8,
  controlErr = -17,
  statusErr = -18,
  readErr = -19,
  writErr = -20,
  badUnitErr = -21,
  unitEmptyErr = -22,
  openErr = -23,
  closErr = -24,
  dRemovErr = -25,
  dInstErr = -26,
  abortErr = -27,
  /* iIOAbortErr is a second name for the -27 of abortErr. */
  iIOAbortErr = -27,
  notOpenErr = -28,
  unitTblFullErr = -29,
  dceExtErr = -30,

  /* File Manager */
  dirFulErr = -33,
  dskFulErr = -34,
  nsvErr = -35,
  ioErr = -36,
  bdNamErr = -37,
  fnOpnErr = -38,
  eofErr = -39,
  posErr = -40,
  mFulErr = -41,
  tmfoErr = -42,
  fnfErr = -43,
  wPrErr = -44,
  fLckdErr = -45,
  vLckdErr = -46,
  fBsyErr = -47,
  dupFNErr = -48,
  opWrErr = -49,
  paramErr = -50,
  rfNumErr = -51,
  gfpErr = -52,
  volOffLinErr = -53,
  permErr = -54,
  volOnLinErr = -55,
  nsDrvErr = -56,
  noMacDskErr = -57,
  extFSErr = -58,
  fsRnErr = -59,
  badMDBErr = -60,
  wrPermErr = -61,
  dirNFErr = -120,
  tmwdoErr = -121,
  badMovErr = -122,
  wrgVolTypErr = -123,
  volGoneErr = -124,
  fidNotFound = -1300,
  fidExists = -1301,
  notAFileErr = -1302,
  diffVolErr = -1303,
  catChangedErr = -1304,
  desktopDamagedErr = -1305,
  sameFileErr = -1306,
  badFidErr = -1307,
  notARemountErr = -1308,
  fileBoundsErr = -1309,
  fsDataTooBigErr = -1310,
  volVMBusyErr = -1311,
  afpAccessDenied = -5000,
  afpObjectTypeErr = -5025,

  /* Memory Manager */
  memROZWarn = -99,
  /* memROZWarn, memROZError and memROZErr are three names for the single value -99. */
  memROZError = -99,
  memROZErr = -99,
  memFullErr = -108,
  nilHandleErr = -109,
  memAdrErr = -110,
  memWZErr = -111,
  memPurErr = -112,
  memAZErr = -113,
  memPCErr = -114,
  memBCErr = -115,
  memSCErr = -116,
  memLockedErr = -117,

  /* Scrap Manager */
  noScrapErr = -100,
  noTypeErr = -102,

  /* Event Manager and Notification Manager */
  evtNotEnb = 1,
  nmTypErr = -299,

  /* QuickDraw */
  noMemForPictPlaybackErr = -145,
  rgnOverflowErr = -147,
  /* rgnOverflowErr and rgnTooBigError share -147, but rgnTooBigErr further down is a separate
     -500. A comparison against one of them never matches the other. */
  rgnTooBigError = -147,
  pixMapTooDeepErr = -148,
  insufficientStackErr = -149,
  /* nsStackErr is a second name for the -149 of insufficientStackErr. */
  nsStackErr = -149,
  cMatchErr = -150,
  cTempMemErr = -151,
  cNoMemErr = -152,
  cRangeErr = -153,
  cProtectErr = -154,
  cDevErr = -155,
  cResErr = -156,
  cDepthErr = -157,
  rgnTooBigErr = -500,
  updPixMemErr = -125,
  pictInfoVersionErr = -11000,
  pictureDataErr = -11005,

  /* Resource Manager */
  resourceInMemory = -188,
  writingPastEnd = -189,
  inputOutOfBounds = -190,
  resNotFound = -192,
  resFNotFound = -193,
  addResFailed = -194,
  addRefFailed = -195,
  rmvResFailed = -196,
  rmvRefFailed = -197,
  resAttrErr = -198,
  mapReadErr = -199,
  CantDecompress = -186,
  badExtResource = -185,
  /* This is the same -145 as noMemForPictPlaybackErr, spelled with the Error suffix. */
  noMemForPictPlaybackError = -145,
  /* resFileNotOpened has the same value as resFNotFound, -193. */
  resFileNotOpened = -193,

  /* Font Manager */
  fontDecError = -64,
  fontNotDeclared = -65,
  fontSubErr = -66,
  fontNotOutlineErr = -32615,

  /* Printing Manager */
  iPrAbort = 128,
  iPrSavPFil = -1,
  /* iMemFullErr equals memFullErr at -108, so printing code and Memory Manager code compare
     against the same value. */
  iMemFullErr = -108,

  /* Dialog Manager and Control Manager */
  dialogKindErr = -1,
  errControlsAlreadyExist = -30780,

  /* Gestalt */
  gestaltUnknownErr = -5550,
  gestaltUndefSelectorErr = -5551,
  gestaltDupSelectorErr = -5552,
  gestaltLocationErr = -5553,

  /* Process Manager */
  procNotFound = -600,
  memFragErr = -601,
  appModeErr = -602,
  protocolErr = -603,
  hardwareConfigErr = -604,
  appMemFullErr = -605,
  appIsDaemon = -606,

  /* Apple events, aliases and other peripheral managers */
  errAENotImplemented = -1717,
  errAEEventNotHandled = -1708,

  /* Sound Manager */
  notEnoughHardwareErr = -201,
  queueFull = -203,
  resProblem = -204,
  badChannel = -205,
  badFormat = -206,

  /* Serial driver */
  rcvrErr = -89,
  breakRecd = -90,

  /* Slot, device and miscellaneous */
  noHardwareErr = -200,
  notEnoughMemoryErr = -620,
  notHeldErr = -621,
  cannotMakeContiguousErr = -622,
  notLockedErr = -623,
  interruptsMaskedErr = -624,
  cannotDeferErr = -625,
  /* userCanceledErr is -128, the negative of iPrAbort's 128; the two remain distinct codes. */
  userCanceledErr = -128
};

#endif
