/*
 * Holds the options dialog's rules that need no window: loading and saving its own extra values,
 * building the CDDB server list, checking proxy input, and tidying edited lists and colours. The
 * advanced options tree is a flat table of TAdvancedNode in display order, where each node names
 * its parent by table index. A check node carries a function that returns a pointer to a bool
 * field of TMainFormOptions. A radio's parent carries one that returns a pointer to an int field.
 * AdvancedTicksFromOptions turns the options into one tick per node, AdvancedTicksToOptions writes
 * ticks back, and AdvancedDefaultTicks gives the ticks of Restore Defaults. All three match ticks
 * to nodes by index, so they must get the same table that AdvancedOptionsNodes built.
 */
#include "core/settings/program_options.h"

#include "core/settings/settings_store.h"

#include <QCoreApplication>

#include <array>

namespace {

// Its texts are translated as the options dialog's texts.
struct TTexts {
  // The tr function works under the context TFormProgramOptions, not the struct's own name, so the
  // dialog's translation entries cover these strings.
  Q_DECLARE_TR_FUNCTIONS(TFormProgramOptions)
};

} // namespace

// Starts from the struct's initial values and hands each to its read along with the key.
TProgramOptionsExtra LoadProgramOptionsExtra(TOrvOtionsRW& Store)
{
  TProgramOptionsExtra e;
  const QString config = QStringLiteral("Config");
  e.CoverArtMask = Store.ReadString(config, QStringLiteral("CoverArtMask"), e.CoverArtMask);
  e.TextFileMask = Store.ReadString(config, QStringLiteral("TextFileMask"), e.TextFileMask);
  // The server list is kept in the CDDB section, apart from the two masks in Config.
  Store.ReadMultiString(QStringLiteral("CDDB"), QStringLiteral("AllCDDBServers"), e.AllCDDBServers);
  return e;
}

// Uses the same section and key names that LoadProgramOptionsExtra reads; if the two differ, a
// saved value is not read back.
void SaveProgramOptionsExtra(TOrvOtionsRW& Store, const TProgramOptionsExtra& Extra)
{
  const QString config = QStringLiteral("Config");
  Store.WriteMultiString(QStringLiteral("CDDB"), QStringLiteral("AllCDDBServers"), Extra.AllCDDBServers);
  Store.WriteString(config, QStringLiteral("CoverArtMask"), Extra.CoverArtMask);
  Store.WriteString(config, QStringLiteral("TextFileMask"), Extra.TextFileMask);
}

QStringList BuiltInCddbServers()
{
  // DefaultFreedbServer comes first. This order is also the order in which CddbServerItems appends
  // any built-ins that are missing.
  return {DefaultFreedbServer(), QStringLiteral("freedb.dbpoweramp.com"), QStringLiteral("musicbrainz.org"),
          QStringLiteral("freedb.musicbrainz.org")};
}

QStringList CddbServerItems(const QStringList& Stored)
{
  QStringList items;
  // Joining with newlines and trimming tests whether every entry is blank. A list such as {"", "
  // "} adds nothing. If any entry has text, all stored entries are added lower-cased, blank ones
  // and duplicates included.
  if (!Stored.join(QLatin1Char('\n')).trimmed().isEmpty())
    for (const QString& s : Stored)
      items << s.toLower();
  // Example: stored {"Freedb.DBPowerAmp.com"} gives "freedb.dbpoweramp.com", followed by the other
  // built-ins in their own order. The dbpoweramp one is skipped because the case-insensitive test
  // finds it.
  for (const QString& s : BuiltInCddbServers())
    if (!items.contains(s, Qt::CaseInsensitive))
      items << s;
  return items;
}

std::optional<int> ParseProxyPort(const QString& Text)
{
  bool ok = false;
  // Parses in base 10 after trimming, so " 8080 " is accepted and "0x1F90" is not. Empty text, or
  // a number beyond int range, leaves ok false. The values 0 and 65536 fail the range test.
  const int port = Text.trimmed().toInt(&ok, 10);
  if (!ok || port < 1 || port > 65535)
    return std::nullopt;
  return port;
}

QString ProxyPortErrorText() { return TTexts::tr("The proxy port must be a whole number from 1 to 65535."); }

// Plain QString equality: letter case counts, and two empty fields match.
bool ProxyPasswordsMatch(const QString& Password, const QString& Confirm) { return Password == Confirm; }

QString ProxyPasswordMismatchText()
{
  // Translations are looked up by this exact source text, including the CR LF pair between its
  // sentences.
  return TTexts::tr("Password is incorrect!\r\nEnter similar password into all password fields.");
}

// Pads the shorter list with empty strings so both lists line up. It then walks from the end, so
// removeAt never shifts an index still to be visited. Example: Before {"a","","c"} and After {"x"}
// first make After {"x","",""}. Index 1 is then dropped, leaving {"a","c"} and {"x",""}.
void CleanReplacePairs(QStringList& Before, QStringList& After)
{
  while (After.size() < Before.size())
    After << QString();
  while (Before.size() < After.size())
    Before << QString();
  for (qsizetype i = Before.size() - 1; i >= 0; --i)
    if (Before.at(i).isEmpty()) {
      Before.removeAt(i);
      After.removeAt(i);
    }
}

// Only entries that are blank after trimming are dropped. Kept entries keep their own spaces and
// case, and duplicates stay.
QStringList CleanKeepCaseList(const QStringList& Entries)
{
  QStringList out;
  for (const QString& s : Entries)
    if (!s.trimmed().isEmpty())
      out << s;
  return out;
}

void ReplaceBlackListColors(TMainFormOptions& O)
{
  // Each pair holds a pointer to one colour field and that field's default, so the loop writes
  // through the pointer into O. Only an exact 0 is replaced; any other value stays.
  for (auto [field, def] : {std::pair{&O.FileColor, DefaultFileColor}, std::pair{&O.FolderColor, DefaultFolderColor},
                            std::pair{&O.ErrorColor, DefaultErrorColor},
                            std::pair{&O.LowBitrateColor, DefaultLowBitrateColor}})
    if (*field == 0)
      *field = def;
}

// Restore Defaults on the General page puts back the same text that DefaultCapitalizeConfiguration
// gives.
QString CapitalizeRestoreDefaultsText() { return DefaultCapitalizeConfiguration(); }

// ---- the advanced options tree ----

std::vector<TAdvancedNode> AdvancedOptionsNodes()
{
  std::vector<TAdvancedNode> n;
  // Appends a node and returns its index, which later calls pass as Parent. A parent is therefore
  // added before its children, and every Parent index points to an earlier node.
  const auto add = [&n](TAdvancedNode Node) {
    n.push_back(std::move(Node));
    return int(n.size()) - 1;
  };
  const auto group = [&](const char* Name, int Parent, const QString& Text) {
    return add({Name, TAdvNodeKind::Group, Parent, Text});
  };
  // Flag points at the bool field the node shows. Default is the node's tick under Restore
  // Defaults.
  const auto check = [&](const char* Name, int Parent, const QString& Text, bool* (*Flag)(TMainFormOptions&),
                         bool Default = false) {
    TAdvancedNode a{Name, TAdvNodeKind::Check, Parent, Text};
    a.Flag = Flag;
    a.RestoreDefault = Default;
    return add(a);
  };
  // Builds a Group node, not a check node, that owns an int field through Choice. Fallback is the
  // value whose radio is shown ticked when the field holds a value that no child radio has.
  const auto choice = [&](const char* Name, int Parent, const QString& Text, int* (*Choice)(TMainFormOptions&),
                          int Fallback) {
    TAdvancedNode a{Name, TAdvNodeKind::Group, Parent, Text};
    a.Choice = Choice;
    a.FallbackValue = Fallback;
    return add(a);
  };
  // Value is written to the parent's Choice field when this radio is ticked.
  const auto radio = [&](const char* Name, int Parent, const QString& Text, int Value, bool Default = false) {
    TAdvancedNode a{Name, TAdvNodeKind::Radio, Parent, Text};
    a.RadioValue = Value;
    a.RestoreDefault = Default;
    return add(a);
  };
#define B(field) [](TMainFormOptions& o) -> bool* { return &o.field; }
#define I(field) [](TMainFormOptions& o) -> int* { return &o.field; }

  // Parent -1 marks a top-level node.
  const int ui = group("FIntrefaceNode", -1, TTexts::tr("User interface:"));
  check("FSaveTagCommentNode", ui, TTexts::tr("On program exit, save tag editor \"Comment\" and \"Encoded by\" fields"),
        B(SaveTagComment));
  check("FSaveFocusedFieldNode", ui, TTexts::tr("Save \"Tag Editor\" input focus on \"Save and Next\""),
        B(SaveFocusedFieldForSaveNext), true);
  check("FDjStyleTagEdNode", ui,
        TTexts::tr("DJ style tag editor window (exchange \"URL\" and \"Encoded by\" with \"Label\" and \"Remixed by\" in "
        "editor first tab)"),
        B(DJTagEditor));
  check("FSwitchAArtistAndCopyrightInTagEditorNode", ui,
        TTexts::tr("Exchange \"Copyright\" with \"Album Artist\" tag fields in tag editor"),
        B(SwitchAArtistAndCopyrightInTagEditor));
  check("FShowTreeLinesNode", ui, TTexts::tr("Show file list tree lines"), B(ShowTreeLines));
  check("FFilesListFullRowSelectNode", ui, TTexts::tr("Full row select in files list"), B(FilesListFullRowSelect));
  check("FResetAllChecksInWebImportNode", ui, TTexts::tr("Always reset check boxes in album web import window"),
        B(ResetAllChecksInWebImport));
  check("FUncheckAllChecksInMTagEditorNode", ui, TTexts::tr("Always reset check boxes in multi files tag editor window"),
        B(UncheckAllChecksInMTagEditor));
  check("FShowAnyImageIfNoFolderJpgNode", ui,
        TTexts::tr("Show first existing image in \"Folder cover art\" if folder.jpg does not exists"),
        B(ShowAnyImageIfNoFolderJpg));
  check("FShowIconsInsteadOfTextInCommentColumnNode", ui, TTexts::tr("Show icons instead of text in Comment files list column"),
        B(CommentColumnAsImage));
  check("FShowIconsInsteadOfTextInLyricsColumnNode", ui, TTexts::tr("Show icons instead of text in Lyrics files list column"),
        B(LyricsColumnAsImage), true);
  check("FLongFilesNamesMessageNode", ui, TTexts::tr("Show warning message about files with names longer than 259 characters"),
        B(LongFilesNamesMessage), true);

  const int tag = group("FTagNode", -1, TTexts::tr("Tags") + QLatin1Char(':'));
  check("FMarcCoverArtNode", tag, TTexts::tr("Mark cover art as \"Cover front\" in ID3v2 tags"), B(WriteOptions.MarkCoverArtAsFront),
        true);
  check("FAutoTrimYearFrameNode", tag,
        TTexts::tr("Trim Year frame if it is contain timestamp (i.e. yyyy-MM-ddTHH:mm:ss) instead of year"),
        B(WriteOptions.AutoTrimYearFrame), true);
  check("FAddID3v2ToMpgNode", tag, TTexts::tr("Allow to add ID3 tags to .mpg files"), B(WriteOptions.AddID3v2ToMpg));
  check("FMapLabelFrameToLABELNode", tag, TTexts::tr("Map APE/OGG \"Label\" tag frame to \"LABEL\" instead of \"ORGANIZATION\""),
        B(WriteOptions.MapLabelFrameToLABEL));
  check("FMapAlbumArtistFrameToNode", tag,
        TTexts::tr("Map APE/OGG \"Album Artist\" tag frame to \"ALBUMARTIST\" instead of \"ALBUM ARTIST\""),
        B(WriteOptions.MapAlbumArtistFrameTo1));
  check("FSaveVorbisTrackDiscTotalsToItOwnFramesNode", tag,
        TTexts::tr("Save Vorbis Comments Track and Disc total numbers to \"TRACKTOTAL\" and \"DISCTOTAL\" frames"),
        B(WriteOptions.SaveVorbisTrackDiscTotalsToItOwnFrames));
  check("FUseNewCoverForOggNode", tag, TTexts::tr("Use new cover art standard for ogg/speex files"),
        B(WriteOptions.UseNewStandardOggCoverArt));
  check("FSaveWavListInfoChunkBeforeId3ChunkNode", tag, TTexts::tr("Save ID3 tag chunk as a last chunk in a Wav file"),
        B(WriteOptions.SaveWavListInfoChunkBeforeId3Chunk));
  check("FDeleteV1TagNode", tag, TTexts::tr("Delete ID3v1 tag when deleting ID3v2 tag"),
        B(WriteOptions.DeleteID3v1WhenDeletingID3v2));

  // The %s is replaced with QString::replace, not arg, so every translation must keep a literal
  // %s.
  const QString onSaving = TTexts::tr("On saving %s tag:");
  const auto saving = [&](const char* Group, std::array<const char*, 3> Names, const char* Kind,
                          int* (*Choice)(TMainFormOptions&), const QString& Always, const QString& Update,
                          const QString& Delete, int DefaultValue) {
    // Every "On saving" group falls back to 1. Its three radios take 0, 1 and 2, and DefaultValue
    // picks the one Restore Defaults ticks; WAV, for example, passes 0 and so ticks "always
    // create/update LIST INFO chunk".
    const int g = choice(Group, tag, QString(onSaving).replace(QLatin1String("%s"), QLatin1String(Kind)), Choice, 1);
    radio(Names[0], g, Always, 0, DefaultValue == 0);
    radio(Names[1], g, Update, 1, DefaultValue == 1);
    radio(Names[2], g, Delete, 2, DefaultValue == 2);
  };
  saving("FOnSavingV2TagNode", {"FV2AlwaysCreateNode", "FV2UpdateNode", "FV2DeleteNode"}, "ID3v2",
         I(WriteOptions.AfterSavingID3v2), TTexts::tr("always create/update ID3v1 tag"), TTexts::tr("update ID3v1 tag only if it exists"),
         TTexts::tr("delete ID3v1 tag"), 1);
  saving("FOnSavingAPETagNode", {"FAPEAlwaysCreateNode", "FAPEUpdateNode", "FAPEDeleteNode"}, "APE",
         I(WriteOptions.AfterSavingAPE), TTexts::tr("always create/update ID3v1 tag"), TTexts::tr("update ID3v1 tag only if it exists"),
         TTexts::tr("delete ID3v1 tag"), 1);
  saving("FOnSavingWavTagNode", {"FWavAlwaysCreateNode", "FWavUpdateNode", "FWavDeleteNode"}, "WAV",
         I(WriteOptions.AfterSavingWav), TTexts::tr("always create/update LIST INFO chunk"),
         TTexts::tr("update LIST INFO chunk only if it exists"), TTexts::tr("delete LIST INFO chunk"), 0);
  saving("FOnSavingMp4TagNode", {"FMp4AlwaysCreateNode", "FMp4UpdateNode", "FMp4DeleteNode"}, "MP4",
         I(WriteOptions.AfterSavingMp4), TTexts::tr("always create/update Windows Xtra atom"),
         TTexts::tr("update Windows Xtra atom only if it exists"), TTexts::tr("delete Windows Xtra atom"), 1);
  check("FDontUpdateCommentWithID3v1Node", tag, TTexts::tr("Don't update comment field when auto updating ID3v1 tags"),
        B(WriteOptions.AutoUpdateID3v1TagButNotComment));
  // These radios are not in value order: they appear as 1, 3, 0, 2. The fallback 1 is the radio
  // marked as default.
  const int read = choice("FReadId3GroupingNode", tag, TTexts::tr("Read ID3v2 tag Grouping field from:"),
                          I(WriteOptions.ReadId3GroupingFromGRP1), 1);
  radio("FReadTIT1Node", read, TTexts::tr("read from TIT1 frame (default)"), 1, true);
  radio("FReadTIT1thenGRP1Node", read, TTexts::tr("read from TIT1 frame, then from GRP1 frame"), 3);
  radio("FReadGRP1thenTIT1Node", read, TTexts::tr("read from GRP1 frame, then from TIT1 frame"), 0);
  radio("FReadGRP1Node", read, TTexts::tr("read from GRP1 frame (iTunes only)"), 2);
  // The fallback here is 0, while Restore Defaults ticks value 1. A stored value outside 0 to 2 is
  // therefore shown as "save to both TIT1 and GRP1 frames".
  const int write = choice("FWriteId3GroupingNode", tag, TTexts::tr("Save ID3v2 tag Grouping field to:"),
                           I(WriteOptions.SaveId3GroupingToGRP1), 0);
  radio("FWriteTIT1Node", write, TTexts::tr("save to TIT1 frame and clear GRP1 frame (default)"), 1, true);
  radio("FWriteGRP1thenTIT1Node", write, TTexts::tr("save to both TIT1 and GRP1 frames"), 0);
  radio("FWriteGRP1Node", write, TTexts::tr("save to GRP1 frame (iTunes only)"), 2);

  const int pl = group("FPlaylistsNode", -1, TTexts::tr("Playlists") + QLatin1Char(':'));
  check("FSaveM3u8Node", pl, TTexts::tr("Save playlists in .m3u8 (UTF8 encoded) format"), B(SaveUTF8Playlists));
  const int quick = group("FQuickSaveplNode", pl, TTexts::tr("Quick save playlist") + QLatin1Char(':'));
  {
    // This node is both a check node through Flag and a radio parent through Choice. Its own tick
    // follows the bool field, and its children's ticks follow the int field, independently of each
    // other.
    TAdvancedNode c{"FCaseNode", TAdvNodeKind::Check, quick, TTexts::tr("Case:")};
    c.Flag = B(QSavePlaylistsUseCase);
    c.Choice = I(QSavePlaylistsCaseIndex);
    c.FallbackValue = 2;
    const int cs = add(c);
    radio("FLowNode", cs, TTexts::tr("lower"), 0);
    radio("FUppNode", cs, TTexts::tr("UPPER"), 1);
    radio("FCapFirstLetterNode", cs, TTexts::tr("Capitalize First Letter"), 2, true);
    radio("FCapFirstWordNode", cs, TTexts::tr("Capitalize first word"), 3);
  }
  check("FReplaceSpacesNode", quick, TTexts::tr("Replace spaces by underscores"), B(qSelectedSp));

  const int misc = group("FMiscNode", -1, TTexts::tr("Misc:"));
  check("FSavePathWhenAddingCoverArtNode", misc, TTexts::tr("Save path when adding cover art in \"Tag Editor\""),
        B(SavePathWhenAddingCoverArt));
  check("FDontAddZeroToDiscNrNode", misc,
        TTexts::tr("Always remove leading zero from disc # value when renaming files and folders"),
        B(AlwaysRemoveLeadingZeroFromDiscValue));
  check("FDontAddLeadingZeroToTrackNrNode", misc, TTexts::tr("Don't add leading zero when autofilling track #"),
        B(DontAddLeadingZeroToTrackNr));
  // Has neither Flag nor Choice, so the tick functions leave it false and write nothing for it.
  add({"FBlankNode", TAdvNodeKind::Plain, misc, QString()});
#undef B
#undef I
  return n;
}

// Linear search comparing the C strings with qstrcmp; the first match wins.
int AdvancedNodeIndex(const std::vector<TAdvancedNode>& Nodes, const char* Name)
{
  for (size_t i = 0; i < Nodes.size(); ++i)
    if (qstrcmp(Nodes[i].Name, Name) == 0)
      return int(i);
  return -1;
}

std::vector<bool> AdvancedTicksFromOptions(const std::vector<TAdvancedNode>& Nodes, TMainFormOptions& O)
{
  // Nodes without a Flag that are not radios, such as groups and the plain node, stay false.
  std::vector<bool> ticks(Nodes.size(), false);
  for (size_t i = 0; i < Nodes.size(); ++i) {
    const TAdvancedNode& n = Nodes[i];
    if (n.Flag)
      ticks[i] = *n.Flag(O);
    // Every radio's parent must carry a Choice, because it is called without a test. Example:
    // AfterSavingID3v2 holding 7 matches no sibling, so value becomes the fallback 1 and "update
    // ID3v1 tag only if it exists" is ticked.
    if (n.Kind == TAdvNodeKind::Radio && n.Parent >= 0) {
      const TAdvancedNode& p = Nodes[size_t(n.Parent)];
      int value = *p.Choice(O);
      bool known = false;
      // Siblings are found by comparing the address of each radio's parent with p, which scans the
      // whole table once for every radio.
      for (const TAdvancedNode& s : Nodes)
        if (s.Kind == TAdvNodeKind::Radio && &Nodes[size_t(s.Parent)] == &p && s.RadioValue == value)
          known = true;
      if (!known)
        value = p.FallbackValue;
      ticks[i] = n.RadioValue == value;
    }
  }
  return ticks;
}

void AdvancedTicksToOptions(const std::vector<TAdvancedNode>& Nodes, const std::vector<bool>& Ticks,
                            TMainFormOptions& O)
{
  // Stops at the shorter of the two vectors, so fields of nodes past the end of Ticks keep their
  // values.
  for (size_t i = 0; i < Nodes.size() && i < Ticks.size(); ++i) {
    const TAdvancedNode& n = Nodes[i];
    if (n.Flag)
      *n.Flag(O) = Ticks[i];
    // A radio writes only when ticked. If no sibling is ticked, the field keeps its old value; if
    // several are, the last one in table order wins.
    if (n.Kind == TAdvNodeKind::Radio && n.Parent >= 0 && Ticks[i])
      *Nodes[size_t(n.Parent)].Choice(O) = n.RadioValue;
  }
}

std::vector<bool> AdvancedDefaultTicks(const std::vector<TAdvancedNode>& Nodes)
{
  std::vector<bool> ticks(Nodes.size(), false);
  // Only nodes marked RestoreDefault come out ticked; every other check node is cleared.
  for (size_t i = 0; i < Nodes.size(); ++i)
    ticks[i] = Nodes[i].RestoreDefault;
  return ticks;
}
