/* Resource IDs shared by the sample's resources and its code. */
#define kAppleMenu  128
#define kFileMenu   129
#define kEditMenu   130
#define kMainWindow 128
#define kSettings   200
#define kAboutAlert 300
#define kStrings    128
