/*
 * Loads and saves the main window's options through one table of descriptors, each naming a
 * section, a value name, a lambda that returns a pointer to a field of TMainFormOptions, and flags
 * with an optional range. LoadMainFormOptions takes a copy of the incoming options as the
 * defaults. It filters each row through ReadsHere and reads it with ReadOne, then applies fix-ups
 * to the genre and replace lists, the code page and the update check. SaveMainFormOptions walks
 * the same table with its own filter and writes each field by its variant type. Secret strings go
 * through a TSecretSettings built over the store, which gets the keyring only on the native store.
 */
#include "core/settings/main_options.h"

#include "core/online/service_addresses.h"

#include "core/settings/secret_store.h"
#include "core/settings/settings_store.h"

#include <algorithm>

// The characters after which a word is capitalised; the constructor puts this into WriteOptions,
// so a fresh options object carries it as the default.
QString DefaultCapitalizeConfiguration()
{
  return QStringLiteral("_ ()[]-{}\"&#.1234567890\\/");
}

// Only used when "ReplStrBefore" has never been stored, since KeepStrCase is read only after it
// exists.
QStringList DefaultKeepStrCase()
{
  return {".mp3", ".asf", ".wma", ".ogg", ".flac", ".m4a", ".m4b", ".mp4", ".ape"};
}

QString DefaultFreedbServer() { return QStringLiteral("gnudb.gnudb.org"); }
QString DefaultEmail2() { return QStringLiteral("lyrano.example"); }
QString DefaultCoverSearchUrl()
{
  return QStringLiteral("https://www.google.com/images?hl=&q=%1+%2+cover&tbs=isz:lt,islt:qsvga");
}

// Counts days from 1899-12-30, so 1900-01-01 gives 2.0 and earlier dates give negative values;
// whole days only, with no time of day.
double DateToSettingDays(const QDate& Date)
{
  return static_cast<double>(QDate(1899, 12, 30).daysTo(Date));
}

// Fills the defaults that are not set by in-class initializers; because loading copies O as its
// defaults, these values are what absent entries fall back to.
TMainFormOptions::TMainFormOptions()
{
  WriteOptions.CapitalizeConfiguration = DefaultCapitalizeConfiguration();
  ActivFreedbServer = DefaultFreedbServer();
  Email2 = DefaultEmail2();
  CoverSearchUrl = DefaultCoverSearchUrl();
  DiscogsConsumerKey = BuiltInDiscogsConsumerKey();
  DiscogsConsumerSecret = BuiltInDiscogsConsumerSecret();
}

namespace {

// Section names used by the table rows; each row stores the pointer and ReadOne and
// SaveMainFormOptions turn it into a QString with fromLatin1.
constexpr const char* C = "Config";
constexpr const char* D = "CDDB";

// Builds a captureless lambda that converts to the descriptor's function pointer and returns the
// address of the named field path inside a given options object, so one row can reach the live
// options and the defaults copy alike.
#define F(expr) [](TMainFormOptions& o) -> TSettingRef { return &o.expr; }

// Order matters when reading: conditional rows test fields that earlier rows have already filled,
// such as SaveTagComment before FormTagEditorComment and AutoCheckForUpdates before
// AutoCheckForUpdatesDate. Moving a condition field below its dependant would test the pre-load
// value instead.
const std::vector<TSettingDescriptor> Table = {
    // Lists first.
    {C, "RenameFileNameMaskItems", F(RenameFileNameMaskItems)},
    {C, "FileToTagFileNameMaskItems", F(FileToTagFileNameMaskItems)},
    {C, "StandardGenresList", F(StdGenresList)},
    {C, "AdditionalGenresList", F(AdditionalGenresList)},
    {C, "ReplStrBefore", F(WriteOptions.ReplStrBefore), sfAfterReplStr},
    {C, "ReplStrAfter", F(WriteOptions.ReplStrAfter), sfAfterReplStr},
    {C, "KeepStrCase", F(WriteOptions.KeepStrCase), sfAfterReplStr},
    {C, "HistoryList", F(HistoryList), sfAfterReplStr | sfDropBlankEntries | sfHistory},
    {C, "FavoritesList", F(FavoritesList), sfAfterReplStr | sfDropBlankEntries},
    // The window's place.
    {C, "Left", F(Left)},
    {C, "Top", F(Top)},
    {C, "Width", F(Width), sfNonPositiveAbsent},
    {C, "Heigth", F(Heigth), sfNonPositiveAbsent},
    {C, "State", F(State)},
    // Panels.
    {C, "FoldersVisible", F(FoldersVisible)},
    {C, "FoldersWidth", F(FoldersWidth), sfNonPositiveAbsent | sfClamp, 1, 10000},
    {C, "FolderCoverPanelVisible", F(FolderCoverPanelVisible)},
    {C, "FileCoverPanelVisible", F(FileCoverPanelVisible)},
    {C, "PageControlActivePage", F(PageControlActivePage), sfClamp, 0, ToolsPageCount - 1},
    {C, "CurrentApplicationFontName", F(CurrentApplicationFontName), sfEmptyIsDefault},
    {C, "OverrideOSFontSize", F(OverrideOSFontSize)},
    // The tabs of the tools bar.
    {C, "RenameFileNameMask", F(RenameFileNameMask)},
    {C, "RenameFilesCaseChecked", F(RenameFilesCaseChecked)},
    {C, "RenameFilesCaseItemIndex", F(RenameFilesCaseItemIndex), sfClamp, 0, CaseItemCount - 1},
    {C, "ReplaceSpacesChecked", F(ReplaceSpacesChecked)},
    {C, "TagEditorCaseChecked", F(TagEditorCaseChecked)},
    {C, "TagEditorCaseItemIndex", F(TagEditorCaseItemIndex), sfClamp, 0, CaseItemCount - 1},
    {C, "FileToTagFileNameMask", F(FileToTagFileNameMask)},
    {C, "FileToTagCaseChecked", F(FileToTagCaseChecked)},
    {C, "FileToTagCaseItemIndex", F(FileToTagCaseItemIndex), sfClamp, 0, CaseItemCount - 1},
    {C, "ReplaceUnderscoresChecked", F(ReplaceUnderscoresChecked)},
    {C, "FilterByItemIndex", F(FilterByItemIndex), sfClamp, 0, 50},
    // The file list.
    {C, "AutoSelectFilesInSelectedFolder", F(AutoSelectFilesInSelectedFolder)},
    {C, "FilesListUseCheckBoxes", F(FilesListUseCheckBoxes)},
    {C, "FilesListFullRowSelect", F(FilesListFullRowSelect)},
    {C, "ShowIconsInsteadOfTextInCommentColumn", F(CommentColumnAsImage)},
    {C, "ShowIconsInsteadOfTextInLyricsColumn", F(LyricsColumnAsImage)},
    {C, "HideFilesExtension", F(HideFilesExtension)},
    {C, "FlatFileListMode", F(FlatFileListMode)},
    {C, "AutoFitColumnsAfterChangeFolder", F(AutoFitColumnsAfterChangeFolder)},
    {C, "RandomSortOrder", F(RandomSortOrder)},
    {C, "ShowOtherTagPresent", F(ShowOtherTagPresent)},
    {C, "SecondSearchColumnNumber", F(SecondSortColumnNumber), sfClamp, 0, 50},
    {C, "MusicFilesListShowLines", F(ShowLines)},
    {C, "ShowFileListTreeLines", F(ShowTreeLines)},
    {C, "UseColors", F(UseColors)},
    {C, "UseLowBitrateColor", F(ColorLowBitrate)},
    {C, "LowBitrate", F(LowBitrate), sfClamp, 0, 100000},
    {C, "LowBitrateColor", F(LowBitrateColor), sfZeroIsDefault | sfClamp, 0, 0xFFFFFF},
    {C, "RedColor", F(ErrorColor), sfZeroIsDefault | sfClamp, 0, 0xFFFFFF},
    {C, "FileColor", F(FileColor), sfZeroIsDefault | sfClamp, 0, 0xFFFFFF},
    {C, "FolderColor", F(FolderColor), sfZeroIsDefault | sfClamp, 0, 0xFFFFFF},
    {C, "AutoExpandFolders", F(AutoExpandAllFolders)},
    {C, "FileListSelection", F(FileListSelection), sfClamp, 0, 2},
    {C, "UseSubfolders", F(SearchSubfolders)},
    {C, "CurrentFolder", F(CurrentFolder), sfWriteOnly},
    {C, "ViewMode", F(ViewMode), sfWriteOnly},
    // The write options.
    {C, "CapitalizeConfiguration", F(WriteOptions.CapitalizeConfiguration), sfEmptyIsDefault},
    {C, "UseNewStandardOggCoverArt", F(WriteOptions.UseNewStandardOggCoverArt)},
    {C, "WriteUnicodeToID3", F(WriteOptions.AlwaysSaveUnicodeToID3)},
    {C, "WriteAnsiToID3EvenIfUnicode", F(WriteOptions.AlwaysSaveASCIIToID3)},
    {C, "MarkCoverArtAsFront", F(WriteOptions.MarkCoverArtAsFront)},
    {C, "CopyArtistToAlbumArtistOnSave", F(WriteOptions.CopyArtistToAlbumArtistOnSave)},
    {C, "AlwaysCopyArtistToAlbumArtistOnSave", F(WriteOptions.AlwaysCopyArtistToAlbumArtistOnSave)},
    {C, "AutoSetAlbumArtistToVariousArtists", F(WriteOptions.AutoSetAlbumArtistToVariousArtists)},
    {C, "AfterSavingID3v2", F(WriteOptions.AfterSavingID3v2)},
    {C, "AfterSavingAPE", F(WriteOptions.AfterSavingAPE)},
    {C, "AfterSavingWav", F(WriteOptions.AfterSavingWav)},
    {C, "AfterSavingMp4", F(WriteOptions.AfterSavingMp4)},
    {C, "DontChangeFileTime", F(WriteOptions.DontChangeFileTime)},
    {C, "DeleteID3v1WhenDeletingID3v2", F(WriteOptions.DeleteID3v1WhenDeletingID3v2)},
    {C, "AutoUpdateID3v1TagButNotComment", F(WriteOptions.AutoUpdateID3v1TagButNotComment)},
    // A damaged value must not turn into 0, which would make every save
    // rewrite the whole file.
    {C, "MaxPaddingSize", F(WriteOptions.MaxPaddingSize), sfOutOfRangeIsDefault, 0, 1024 * 1024},
    {C, "OwervriteFileWithBigPadding", F(WriteOptions.OwervriteFileWithBigPadding)},
    {C, "MapLabelFrameToLABEL", F(WriteOptions.MapLabelFrameToLABEL)},
    {C, "MapAlbumArtistFrameTo1", F(WriteOptions.MapAlbumArtistFrameTo1)},
    {C, "AddID3v2ToMpg", F(WriteOptions.AddID3v2ToMpg)},
    {C, "AutoTrimYearFrame", F(WriteOptions.AutoTrimYearFrame)},
    {C, "SaveVorbisTrackDiscTotalsToItOwnFrames", F(WriteOptions.SaveVorbisTrackDiscTotalsToItOwnFrames)},
    {C, "SaveWavListInfoChunkBeforeId3Chunk", F(WriteOptions.SaveWavListInfoChunkBeforeId3Chunk)},
    {C, "TagWriteOptionsResizeBigCoverArtWhenAdding", F(WriteOptions.ResizeBigCoverArtWhenAdding)},
    {C, "TagWriteOptionsMaxCoverArtDimension", F(WriteOptions.MaxCoverArtDimension), sfClamp, 10, 16384},
    {C, "TagWriteOptionsCoverArtJpegQuality", F(WriteOptions.CoverArtJpegQuality), sfClamp, 1, 100},
    {C, "TagWriteOptionsConvertCoverArtToJpeg", F(WriteOptions.ConvertCoverArtToJpeg)},
    {C, "ReadId3GroupingFromGRP1", F(WriteOptions.ReadId3GroupingFromGRP1)},
    {C, "SaveId3GroupingToGRP1", F(WriteOptions.SaveId3GroupingToGRP1)},
    // Option fields of the window.
    {C, "ProcessAllFiles_ShowWarning", F(ProcessAllFiles_ShowWarning)},
    {C, "FrmatID3_1_ShowWarning", F(FormatID3_1_ShowWarning)},
    {C, "FrmatID3_2_ShowWarning", F(FormatID3_2_ShowWarning)},
    {C, "FrmatID3_3_ShowWarning", F(FormatID3_3_ShowWarning)},
    {C, "FrmatID3_4_ShowWarning", F(FormatID3_4_ShowWarning)},
    {C, "RemoveTagQuestion", F(RemoveTagQuestion)},
    {C, "DontCloseTagEdOnErr", F(DontCloseTagEdOnErr)},
    {C, "DontRenameFileIfFileWithThisNameExists", F(DontRenameFileIfFileWithThisNameExists)},
    {C, "ResetAllChecksInWebImport", F(ResetAllChecksInWebImport)},
    {C, "UncheckAllChecksInMTagEditor", F(UncheckAllChecksInMTagEditor)},
    {C, "UseSpecificStartFolder", F(UseSpecificStartFolder)},
    {C, "SpecificStartFolder", F(SpecificStartFolder), sfTrim},
    {C, "QSavePlaylistFolder", F(QSavePlaylistFolder), sfTrim},
    {C, "QSavePlaylistsUseCase", F(QSavePlaylistsUseCase)},
    {C, "QSavePlaylistsCaseIndex", F(QSavePlaylistsCaseIndex), sfClamp, 0, CaseItemCount - 1},
    {C, "qSaveSelected", F(qSaveSelected)},
    {C, "qSaveAll", F(qSaveAll)},
    {C, "qSelectedSp", F(qSelectedSp)},
    {C, "qSaveMes", F(qSaveMes)},
    {C, "UseEXTINFInPlaylists", F(UseEXTINFInPlaylists)},
    {C, "SaveFullPathInPlaylists", F(SaveFullPathInPlaylists)},
    {C, "SaveUTF8Playlists", F(SaveUTF8Playlists)},
    {C, "PlayListFName", F(PlayListFName)},
    {C, "EXTINFMask", F(EXTINFMask)},
    {C, "Mp3Player", F(Mp3Player)},
    {C, "WinAmpFile", F(WinAmpFile)},
    {C, "CoverArtFilesPath", F(CoverArtFilesPath)},
    {C, "SaveTagComment", F(SaveTagComment)},
    {C, "FormTagEditorComment", F(FormTagEditorComment), sfWhenSaveTagComment},
    {C, "SavePathWhenAddingCoverArt", F(SavePathWhenAddingCoverArt)},
    {C, "AlwaysRemoveLeadingZeroFromDiscValue", F(AlwaysRemoveLeadingZeroFromDiscValue)},
    {C, "DontAddLeadingZeroToTrackNr", F(DontAddLeadingZeroToTrackNr)},
    {C, "DJTagEditor", F(DJTagEditor)},
    {C, "SwitchAArtistAndCopyrightInTagEditor", F(SwitchAArtistAndCopyrightInTagEditor)},
    {C, "SaveFocusedFieldForSaveNext", F(SaveFocusedFieldForSaveNext)},
    {C, "ShowAnyImageIfNoFolderJpg", F(ShowAnyImageIfNoFolderJpg)},
    {C, "SaveFreedbTrackNrIn_xx_xx", F(SaveTrackInXxXxWebImport)},
    {C, "CopyArtistToAlbumArtistOnImport", F(CopyArtistToAlbumArtistOnImport)},
    {C, "CoverSearchUrl", F(CoverSearchUrl)},
    {C, "AutoCheckForUpdates", F(AutoCheckForUpdates)},
    {C, "AutoCheckForUpdatesBetas", F(AutoCheckForUpdatesBetas)},
    {C, "AutoCheckForUpdatesDate", F(AutoCheckForUpdatesDate), sfReadWhenAutoCheck},
    {C, "LongFilesNamesMessage", F(LongFilesNamesMessage)},
    {C, "AddFolder_jpgToFilesTagMessage", F(AddFolder_jpgToFilesTagMessage)},
    {C, "ExtractFolder_jpgFromMusicFilesMessage", F(ExtractFolder_jpgFromMusicFilesMessage)},
    {C, "DeleteFolder_jpgFromSelectedFilesMessage", F(DeleteFolder_jpgFromSelectedFilesMessage)},
    {C, "ShowMp4TracDiscNumberIncorrectTextMessage", F(ShowMp4TracDiscNumberIncorrectTextMessage)},
    {C, "ShowDiscogsTextMessage", F(ShowDiscogsTextMessage)},
    {C, "ShowAlbumArtistCopyTextMessage", F(ShowAlbumArtistCopyTextMessage)},
    {C, "ShowAlbumArtistVariousTextMessage", F(ShowAlbumArtistVariousTextMessage)},
    {C, "ShowRemoveWordsAndTryAgainMessage", F(ShowRemoveWordsAndTryAgainMessage)},
    {C, "DiscogsOauthToken", F(DiscogsOauthToken), sfSecret},
    {C, "DiscogsOauthTokenSecret", F(DiscogsOauthTokenSecret), sfSecret},
    {C, "DiscogsConsumerKey", F(DiscogsConsumerKey), sfSecret | sfEmptyIsDefault},
    {C, "DiscogsConsumerSecret", F(DiscogsConsumerSecret), sfSecret | sfEmptyIsDefault},
    // Online services and proxy.
    {D, "ActivFreedbServer", F(ActivFreedbServer)},
    {D, "Email1", F(Email1)},
    {D, "Email2", F(Email2)},
    {D, "FreedbMessageNew", F(FreedbMessage)},
    {C, "OwnAmazonAssociateTag", F(AmazonUseOwnKeys)},
    {C, "orvalin-20", F(AmazonAssociateTag), sfSecret},
    {C, "OwnAmazonAWSAccessKeyId", F(AmazonAWSAccessKeyId), sfSecret},
    {C, "OwnAmazonAWSSecretAccessKey", F(AmazonAWSSecretAccessKey), sfSecret},
    {C, "ProxySettings_UseProxy", F(ProxySettings.UseProxy)},
    {C, "ProxySettings_ProxyServer", F(ProxySettings.ProxyServer)},
    {C, "ProxySettings_ProxyPort", F(ProxySettings.ProxyPort), sfClamp, 1, 65535},
    {C, "ProxySettings_ProxyUser", F(ProxySettings.ProxyUser)},
    {C, "ProxySettings_ProxyPassword", F(ProxySettings.ProxyPassword), sfSecret},
    {C, "ProxySettings_AuthenticationRequired", F(ProxySettings.AuthenticationRequired)},
    // The shell integration and the language.
    {C, "ShowShellExt", F(ShowShellExt), sfNativeOnly},
    {C, "InterfaceLanguage", F(InterfaceLanguage), sfPortableWriteOnly},
};

#undef F

// Walks backwards so that removeAt does not shift entries not yet visited; for example, ["a", " ",
// "", "b"] becomes ["a", "b"].
QStringList DropBlank(QStringList List)
{
  for (qsizetype i = List.size() - 1; i >= 0; --i)
    if (List[i].trimmed().isEmpty())
      List.removeAt(i);
  return List;
}

// Decides whether a row is read at all; a row it rejects leaves its field exactly as it was in O.
bool ReadsHere(const TSettingDescriptor& Desc, const TMainFormOptions& O, const TMainFormSettingsEnv& Env,
               bool ReplStrExists)
{
  const unsigned f = Desc.Flags;
  // These rows are written by SaveMainFormOptions but never read back here.
  if (f & (sfWriteOnly | sfPortableWriteOnly))
    return false;
  if ((f & sfNativeOnly) && Env.Portable)
    return false;
  // ReplStrExists is computed once by the caller from the store, so all rows with this flag,
  // including history and favourites, are skipped together when "ReplStrBefore" is absent.
  if ((f & sfAfterReplStr) && !ReplStrExists)
    return false;
  // O.SaveTagComment here is the freshly read value, since its row comes earlier in the table.
  if ((f & sfWhenSaveTagComment) && !O.SaveTagComment)
    return false;
  if ((f & sfReadWhenAutoCheck) && !O.AutoCheckForUpdates)
    return false;
  return true;
}

// Reads one row into O according to the type held by the field pointer, with the matching field in
// Def as the fallback.
void ReadOne(TOrvOtionsRW& Store, const TSettingDescriptor& Desc, TMainFormOptions& O, const TMainFormOptions& Def,
             TSecretSettings& Secrets)
{
  const QString sec = QString::fromLatin1(Desc.Section);
  const QString name = QString::fromLatin1(Desc.Name);
  // Field takes a non-const reference; the pointer it yields into the defaults is only read
  // through.
  TMainFormOptions& def = const_cast<TMainFormOptions&>(Def);
  const TSettingRef target = Desc.Field(O);
  const TSettingRef fallback = Desc.Field(def);
  const unsigned f = Desc.Flags;
  if (auto* b = std::get_if<bool*>(&target)) {
    **b = Store.ReadBool(sec, name, *std::get<bool*>(fallback));
  } else if (auto* i = std::get_if<int*>(&target)) {
    const int d = *std::get<int*>(fallback);
    // The integer rules run in this order: zero, then non-positive, then clamp, then range check.
    // For example, FoldersWidth stored as 0 becomes the default, and stored as 20000 is clamped to
    // 10000; MaxPaddingSize stored as -5 lies outside [0, 1048576] and becomes the default instead
    // of being clamped to 0.
    int v = Store.ReadInteger(sec, name, d);
    if ((f & sfZeroIsDefault) && v == 0)
      v = d;
    if ((f & sfNonPositiveAbsent) && v <= 0)
      v = d;
    // A value still equal to SettingAbsent is not clamped, so a missing entry keeps its "not
    // stored" marker.
    if ((f & sfClamp) && v != SettingAbsent)
      v = std::clamp(v, Desc.Min, Desc.Max);
    if ((f & sfOutOfRangeIsDefault) && (v < Desc.Min || v > Desc.Max))
      v = d;
    **i = v;
  } else if (auto* r = std::get_if<double*>(&target)) {
    **r = Store.ReadDouble(sec, name, *std::get<double*>(fallback));
  } else if (auto* s = std::get_if<QString*>(&target)) {
    const QString d = *std::get<QString*>(fallback);
    // Secrets.Read takes no default, so for secret rows sfEmptyIsDefault is the only way to fall
    // back to the built-in value, as with DiscogsConsumerKey.
    QString v = (f & sfSecret) ? Secrets.Read(sec, name) : Store.ReadString(sec, name, d);
    if (f & sfTrim)
      v = v.trimmed();
    // Trimming here only tests for blankness; a non-blank value keeps its surrounding spaces
    // unless sfTrim is also set.
    if ((f & sfEmptyIsDefault) && v.trimmed().isEmpty())
      v = d;
    **s = v;
  } else if (auto* l = std::get_if<QStringList*>(&target)) {
    // A list missing from the native store stays as it is.
    Store.ReadMultiString(sec, name, **l);
    if (f & sfDropBlankEntries)
      **l = DropBlank(**l);
    // Truncation keeps the first MaxHistoryEntries entries (21), the most recent ones, and drops
    // the oldest.
    if ((f & sfHistory) && (*l)->size() > MaxHistoryEntries)
      (*l)->resize(MaxHistoryEntries);
  }
}

} // namespace

// Exposes the same table the load and save functions walk, in the same order.
const std::vector<TSettingDescriptor>& MainFormSettingsTable()
{
  return Table;
}

void LoadMainFormOptions(TOrvOtionsRW& Store, TMainFormOptions& O, const TMainFormSettingsEnv& Env)
{
  // The defaults of each value are what O holds now.
  const TMainFormOptions defaults = O;
  // The portable edition passes no keyring, so secrets are stored through the settings store
  // itself.
  TSecretSettings secrets(Store, Env.Portable ? nullptr : Env.Keyring);
  // Checked before the loop because the table's sfAfterReplStr rows, and the fix-ups below, depend
  // on whether this entry was ever written.
  const bool replStrExists = Store.ValueExists(QStringLiteral("Config"), QStringLiteral("ReplStrBefore"));
  for (const TSettingDescriptor& d : Table)
    if (ReadsHere(d, O, Env, replStrExists))
      ReadOne(Store, d, O, defaults, secrets);

  // Genre lists.
  {
    // Joining and trimming removes blank lines only at both ends; blank lines in the middle
    // survive, so ["", "Rock", ""] becomes ["Rock"].
    const QString text = O.AdditionalGenresList.join(QLatin1Char('\n')).trimmed();
    // Splitting an empty text would give one empty item, hence the explicit empty list.
    O.AdditionalGenresList = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
  }
  // Falls back to the supplied genre names only when the list is blank and was never stored at
  // all, so a stored but blank list stays blank.
  if (O.StdGenresList.join(QString()).trimmed().isEmpty() &&
      !Store.ValueExists(QStringLiteral("Config"), QStringLiteral("StandardGenresList")))
    O.StdGenresList = Env.GenreNames;
  // Guarantees exactly one added empty entry when none is present; an existing empty entry is left
  // alone.
  if (!O.StdGenresList.contains(QString()))
    O.StdGenresList.append(QString());

  // Replace lists: a lone blank with nothing to replace it by means none.
  if (replStrExists) {
    auto& w = O.WriteOptions;
    // Matches only the exact pair: one entry consisting of a single space, and no replacement.
    if (w.ReplStrBefore.size() == 1 && w.ReplStrAfter.isEmpty() && w.ReplStrBefore.front() == QLatin1String(" ")) {
      w.ReplStrBefore.clear();
      w.ReplStrAfter.clear();
    }
  } else if (O.WriteOptions.KeepStrCase.join(QString()).trimmed().isEmpty()) {
    // Reached only when "ReplStrBefore" is absent, in which case KeepStrCase was not read and
    // still holds whatever O had.
    O.WriteOptions.KeepStrCase = DefaultKeepStrCase();
  }

  // The code page of single-byte tag texts. It has no page in the options:
  // people who need another one set it by hand, and a name this build cannot
  // encode keeps the default rather than garbling every old tag.
  const QString codePage = Store.ReadString(QStringLiteral("Config"), QStringLiteral("LegacyCodePage"), QString());
  // A missing or blank entry leaves WriteOptions.LegacyCodePage as it was in O.
  if (!codePage.trimmed().isEmpty()) {
    // ByName yields no value for an unrecognised name; that case only logs a warning.
    if (const std::optional<TLegacyCodec> codec = TLegacyCodec::ByName(codePage))
      O.WriteOptions.LegacyCodePage = *codec;
    else
      qWarning("Unknown code page \"%s\" in the settings; Windows-1252 is used.", qUtf8Printable(codePage));
  }

  // Update check: due when never done or five days or more ago.
  O.NeedToAutoCheckForUpdate = false;
  // AutoCheckForUpdatesDate is 0 when it was never stored or when its row was skipped. For
  // example, with today at 45000 days, a stored 44996 gives 4 (not due) and a stored 44995 gives 5
  // (due).
  if (O.AutoCheckForUpdates)
    O.NeedToAutoCheckForUpdate =
        O.AutoCheckForUpdatesDate == 0 || DateToSettingDays(Env.Today) - O.AutoCheckForUpdatesDate >= 5;

  // The shell integration reads these two from the native store.
  if (Env.Portable) {
    // Forced off even though the row is never read in portable mode, so a value copied in by the
    // caller cannot survive.
    O.ShowShellExt = false;
  } else {
    // Written immediately during loading, not at save time, so the native store holds the current
    // flag and executable path as soon as the program starts.
    Store.WriteBool(QStringLiteral("Config"), QStringLiteral("ShowShellExt"), O.ShowShellExt);
    Store.WriteString(QStringLiteral("Config"), QStringLiteral("LyranoExeName"), Env.ExeName);
  }
}

// Uses its own filter: write-only rows are written, and rows conditional on "ReplStrBefore" or on
// the update-check flag are written unconditionally; only the native/portable rows and the
// tag-comment condition skip a row.
void SaveMainFormOptions(TOrvOtionsRW& Store, const TMainFormOptions& O, const TMainFormSettingsEnv& Env)
{
  TSecretSettings secrets(Store, Env.Portable ? nullptr : Env.Keyring);
  // Field needs a non-const reference; the loop only reads through the pointers it gets.
  TMainFormOptions& src = const_cast<TMainFormOptions&>(O);
  for (const TSettingDescriptor& d : Table) {
    const unsigned f = d.Flags;
    if ((f & sfNativeOnly) && Env.Portable)
      continue;
    if ((f & sfPortableWriteOnly) && !Env.Portable)
      continue;
    if ((f & sfWhenSaveTagComment) && !O.SaveTagComment)
      continue;
    const QString sec = QString::fromLatin1(d.Section);
    const QString name = QString::fromLatin1(d.Name);
    const TSettingRef ref = d.Field(src);
    if (auto* b = std::get_if<bool*>(&ref)) {
      Store.WriteBool(sec, name, **b);
    } else if (auto* i = std::get_if<int*>(&ref)) {
      // Keeps an unknown window position or an unset ViewMode out of the store, so the next load
      // sees it as absent, not as INT_MAX.
      if (**i != SettingAbsent)
        Store.WriteInteger(sec, name, **i);
    } else if (auto* r = std::get_if<double*>(&ref)) {
      Store.WriteDouble(sec, name, **r);
    } else if (auto* s = std::get_if<QString*>(&ref)) {
      if (f & sfSecret)
        secrets.Write(sec, name, **s);
      else
        Store.WriteString(sec, name, **s);
    } else if (auto* l = std::get_if<QStringList*>(&ref)) {
      QStringList list = **l;
      // The history limit is applied on writing as well as on reading, on a copy, so O itself
      // keeps its full list.
      if ((f & sfHistory) && list.size() > MaxHistoryEntries)
        list.resize(MaxHistoryEntries);
      Store.WriteMultiString(sec, name, list);
    }
  }
}
