#pragma once
// The main window's option fields and every value it keeps in the sections
// "Config" and "CDDB" of the settings store, driven by one table of
// descriptors: value name, type, default (the field's initial value below),
// the field it feeds and the rules of reading (trim, clamp, conditions).
// Nothing here needs a window: the main window copies these fields into its
// controls after LoadMainFormOptions and back before SaveMainFormOptions.

#include "taglib/record/write_options.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <climits>
#include <variant>
#include <vector>

class TOrvOtionsRW;
class TSecretKeyring;

// Read with this default, an integer value counts as absent.
inline constexpr int SettingAbsent = INT_MAX;

// The proxy record handed to every HTTP request.
struct TProxySettings {
  bool UseProxy = false;
  QString ProxyServer;
  int ProxyPort = 80;
  bool AuthenticationRequired = false;
  QString ProxyUser;
  QString ProxyPassword;
};

// The main window's colours are kept as the integers $00BBGGRR.
inline constexpr int DefaultLowBitrateColor = 16553082; // $FC947A
inline constexpr int DefaultErrorColor = 15191295;      // $E7CCFF
inline constexpr int DefaultFileColor = 14155716;       // $D7FFC4
inline constexpr int DefaultFolderColor = 16766924;     // $FFD7CC

// The characters after which a word is capitalised, by default.
QString DefaultCapitalizeConfiguration();
// The words whose case is kept when nothing was ever stored.
QStringList DefaultKeepStrCase();
// The most folders the history holds.
inline constexpr int MaxHistoryEntries = 21;
inline constexpr int CaseItemCount = 4;      // lower, UPPER, Capitalize First Letter, Capitalize first word
inline constexpr int ToolsPageCount = 3;     // the tabs of the tools bar

struct TMainFormOptions {
  TMainFormOptions();

  // Window and panels. Left/Top/Width/Heigth/State: SettingAbsent when not stored.
  int Left = SettingAbsent;
  int Top = SettingAbsent;
  int Width = SettingAbsent;
  int Heigth = SettingAbsent;
  int State = SettingAbsent; // 1 maximized, else normal
  bool FoldersVisible = true;
  int FoldersWidth = 300;
  bool FolderCoverPanelVisible = true;
  bool FileCoverPanelVisible = true;
  int PageControlActivePage = 0;
  QString CurrentApplicationFontName; // the system font's name until read
  bool OverrideOSFontSize = false;

  // Lists.
  QStringList RenameFileNameMaskItems;
  QStringList FileToTagFileNameMaskItems;
  QStringList StdGenresList;
  QStringList AdditionalGenresList;
  QStringList HistoryList;   // most recent first
  QStringList FavoritesList;

  // The tabs of the tools bar.
  QString RenameFileNameMask = QStringLiteral("%1 - %2");
  bool RenameFilesCaseChecked = false;
  int RenameFilesCaseItemIndex = 2;
  bool ReplaceSpacesChecked = false;
  bool TagEditorCaseChecked = false;
  int TagEditorCaseItemIndex = 2;
  QString FileToTagFileNameMask = QStringLiteral("%1-%2");
  bool FileToTagCaseChecked = false;
  int FileToTagCaseItemIndex = 2;
  bool ReplaceUnderscoresChecked = true;
  QString FormTagEditorComment;
  int FilterByItemIndex = 0;

  // The file list.
  bool AutoSelectFilesInSelectedFolder = true;
  bool FilesListUseCheckBoxes = false;
  bool FilesListFullRowSelect = false;
  bool CommentColumnAsImage = false;
  bool LyricsColumnAsImage = true;
  bool HideFilesExtension = false;
  bool FlatFileListMode = false;
  bool AutoFitColumnsAfterChangeFolder = false;
  bool RandomSortOrder = false;
  bool ShowOtherTagPresent = false;
  int SecondSortColumnNumber = 0;
  bool ShowLines = false;
  bool ShowTreeLines = false;
  bool UseColors = true;
  bool ColorLowBitrate = false;
  int LowBitrate = 96;
  int LowBitrateColor = DefaultLowBitrateColor;
  int ErrorColor = DefaultErrorColor;
  int FileColor = DefaultFileColor;
  int FolderColor = DefaultFolderColor;
  bool AutoExpandAllFolders = false;
  int FileListSelection = 0; // 0 only the root, 1 all, 2 none
  bool SearchSubfolders = true;
  QString CurrentFolder;     // written only; the start reads it
  int ViewMode = SettingAbsent; // written only (1 to 6); the start reads it

  // The write options of the tag library (the rating texts are not stored).
  TWriteTagsOptions WriteOptions;

  // Option fields of the window.
  bool ProcessAllFiles_ShowWarning = true;
  bool FormatID3_1_ShowWarning = true;
  bool FormatID3_2_ShowWarning = true;
  bool FormatID3_3_ShowWarning = true;
  bool FormatID3_4_ShowWarning = true;
  bool RemoveTagQuestion = true;
  bool DontCloseTagEdOnErr = true;
  bool DontRenameFileIfFileWithThisNameExists = false;
  bool ResetAllChecksInWebImport = false;
  bool UncheckAllChecksInMTagEditor = false;
  bool UseSpecificStartFolder = false;
  QString SpecificStartFolder;
  QString QSavePlaylistFolder;
  bool QSavePlaylistsUseCase = false;
  int QSavePlaylistsCaseIndex = 2;
  QString qSaveSelected = QStringLiteral("%1 - %2");
  QString qSaveAll = QStringLiteral("%1 - %2");
  bool qSelectedSp = false;
  bool qSaveMes = true;
  bool UseEXTINFInPlaylists = true;
  bool SaveFullPathInPlaylists = false;
  bool SaveUTF8Playlists = false;
  QString PlayListFName = QStringLiteral("list");
  QString EXTINFMask = QStringLiteral("%1 - %2");
  QString Mp3Player;
  QString WinAmpFile;
  QString CoverArtFilesPath;
  bool SaveTagComment = false;
  bool SavePathWhenAddingCoverArt = false;
  bool AlwaysRemoveLeadingZeroFromDiscValue = false;
  bool DontAddLeadingZeroToTrackNr = false;
  bool DJTagEditor = false;
  bool SwitchAArtistAndCopyrightInTagEditor = false;
  bool SaveFocusedFieldForSaveNext = true;
  bool ShowAnyImageIfNoFolderJpg = false;
  bool SaveTrackInXxXxWebImport = true;
  bool CopyArtistToAlbumArtistOnImport = true;
  QString CoverSearchUrl;
  bool AutoCheckForUpdates = true;
  bool AutoCheckForUpdatesBetas = false;
  double AutoCheckForUpdatesDate = 0; // days since 1899-12-30
  bool LongFilesNamesMessage = true;
  bool AddFolder_jpgToFilesTagMessage = true;
  bool ExtractFolder_jpgFromMusicFilesMessage = true;
  bool DeleteFolder_jpgFromSelectedFilesMessage = true;
  bool ShowMp4TracDiscNumberIncorrectTextMessage = true;
  bool ShowDiscogsTextMessage = true;
  bool ShowAlbumArtistCopyTextMessage = true;
  bool ShowAlbumArtistVariousTextMessage = true;
  bool ShowRemoveWordsAndTryAgainMessage = true;
  QString DiscogsOauthToken;       // secret
  QString DiscogsOauthTokenSecret; // secret
  // The program's registration with Discogs: this build's unless the user
  // gives another one.
  QString DiscogsConsumerKey;     // secret
  QString DiscogsConsumerSecret;  // secret

  // Online services and proxy.
  QString ActivFreedbServer;
  QString Email1 = QStringLiteral("user");
  QString Email2;
  bool FreedbMessage = true;
  bool AmazonUseOwnKeys = false;
  QString AmazonAssociateTag;       // secret
  QString AmazonAWSAccessKeyId;     // secret
  QString AmazonAWSSecretAccessKey; // secret
  TProxySettings ProxySettings;     // the password is a secret

  // The shell integration and the language.
  bool ShowShellExt = true;
  int InterfaceLanguage = -1; // written in the portable edition only

  // Decided when loading: the start runs the update check.
  bool NeedToAutoCheckForUpdate = false;
};

// The built-in defaults of the online services.
QString DefaultFreedbServer();
QString DefaultEmail2();
QString DefaultCoverSearchUrl();

// Days since 1899-12-30, the form of the stored dates.
double DateToSettingDays(const QDate& Date);

// ---- the table ----

enum TSettingFlag : unsigned {
  sfTrim = 1u << 0,               // strings: trimmed after reading
  sfClamp = 1u << 1,              // integers: clamped to [Min, Max] when read
  sfZeroIsDefault = 1u << 2,      // integers: a stored 0 reads as the default
  sfNonPositiveAbsent = 1u << 3,  // integers: a stored value <= 0 reads as the default
  sfAfterReplStr = 1u << 4,       // lists: read only when "ReplStrBefore" exists
  sfWhenSaveTagComment = 1u << 5, // read and written only while SaveTagComment is set
  sfReadWhenAutoCheck = 1u << 6,  // read only while AutoCheckForUpdates is set
  sfNativeOnly = 1u << 7,         // read and written only on the native store
  sfPortableWriteOnly = 1u << 8,  // written only in the portable edition, never read here
  sfWriteOnly = 1u << 9,          // never read here (the start reads it); absent values not written
  sfSecret = 1u << 10,            // a secret: the keyring, or enciphered in the settings
  sfEmptyIsDefault = 1u << 11,    // strings: empty after trimming reads as the default
  sfDropBlankEntries = 1u << 12,  // lists: entries blank after trimming are dropped
  sfHistory = 1u << 13,           // lists: at most MaxHistoryEntries
  sfOutOfRangeIsDefault = 1u << 14, // integers: a stored value outside [Min, Max] reads as the default
};

using TSettingRef = std::variant<bool*, int*, double*, QString*, QStringList*>;

struct TSettingDescriptor {
  const char* Section;
  const char* Name;
  TSettingRef (*Field)(TMainFormOptions&);
  unsigned Flags = 0;
  int Min = 0;
  int Max = 0;
};

// Every stored value of the main window, in reading and writing order (the
// lists first, then the window's place, then the rest).
const std::vector<TSettingDescriptor>& MainFormSettingsTable();

// What loading and saving need to know besides the store.
struct TMainFormSettingsEnv {
  bool Portable = false;         // the store is on "Lyrano.ini"
  QDate Today = QDate::currentDate();
  QString ExeName;               // the running program's full path
  TSecretKeyring* Keyring = nullptr; // nullptr: secrets go enciphered into the store
  QStringList GenreNames;        // the ID3v1 genre names, for a first run
};

// Reads every value into O (whose fields hold the defaults, or the values to
// keep where a list is missing from the native store), applies the fix-ups
// and decides NeedToAutoCheckForUpdate. On the native store it writes
// "ShowShellExt" and "LyranoExeName" at once; in the portable edition
// ShowShellExt is false.
void LoadMainFormOptions(TOrvOtionsRW& Store, TMainFormOptions& O, const TMainFormSettingsEnv& Env);
// Writes every value from O.
void SaveMainFormOptions(TOrvOtionsRW& Store, const TMainFormOptions& O, const TMainFormSettingsEnv& Env);
