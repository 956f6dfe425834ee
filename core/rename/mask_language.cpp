/*
 * The mask language that turns a file's tags into a new name: a table of codes with their captions
 * and the contexts each may be used in, helpers for previews, saved masks and name limits, and the
 * formatter for one file. GetNewFilenameForNode reads the mask once from left to right:
 * MaskCodeValue gives each code's raw value, EscapeMaskValue keeps that value inside one name, and
 * only separators typed in the mask start a new folder level. Each name is then cleaned, cased and
 * cut to its byte limit, and the result is joined to the file's folder or to the root.
 * TrimControl, MaskCodeValue and CutNameToBytes also serve the folder renamer, which calls them
 * directly.
 */
#include "core/rename/mask_language.h"

#include "core/text/case_rules.h"
#include "core/util/file_utils.h"
#include "core/util/main_helpers.h"
#include "taglib/format_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>

namespace {

// Short aliases that keep the table rows readable; which field each one fills follows the field
// order of TMaskVariable.
constexpr TMaskUse Y = TMaskUse::Yes, N = TMaskUse::No, X = TMaskUse::Dropped;

// Its texts are translated as the mask language's.
struct TTexts {
  Q_DECLARE_TR_FUNCTIONS(MaskLanguage)
};

// Both kinds of slash split a mask into levels, so "\" typed in a mask works like "/".
bool IsSeparator(QChar C) { return C == u'\\' || C == u'/'; }

// The file-rename code that starts at Pos of Mask, or nullptr. No code of that
// context begins another one, so the first that fits is the only one.
const TMaskVariable* FileCodeAt(const QString& Mask, qsizetype Pos)
{
  for (const TMaskVariable& v : MaskVariables())
    if (v.F == TMaskUse::Yes && QStringView(Mask).mid(Pos).startsWith(QLatin1StringView(v.Code)))
      return &v;
  return nullptr;
}

// Keeps the part before a "/" and pads a single digit: "3/12" gives "03", "12" stays, "A" stays
// "A", and an empty text stays empty.
QString NumberBeforeSlash(const QString& Text)
{
  QString r = Text.left(Text.indexOf(u'/') < 0 ? Text.size() : Text.indexOf(u'/'));
  if (r.size() == 1 && r[0].isDigit())
    r.prepend(u'0');
  return r;
}

// The extension keeps its dot: "song.mp3" gives ".mp3" and "README" gives an empty text.
QString Extension(const QString& FileName)
{
  const qsizetype dot = FileName.lastIndexOf(u'.');
  return dot < 0 ? QString() : FileName.mid(dot);
}

// -1 applies the user's keep-case rules and 0 to 3 pick lower, upper, each word or first letter;
// any other index leaves the text as it is.
QString CaseOf(const QString& Text, int CaseIndex, const TWriteTagsOptions& Rules)
{
  switch (CaseIndex) {
  case -1: return ApplyKeepStrCase(Text, Rules);
  case 0: return Text.toLower();
  case 1: return Text.toUpper();
  case 2: return CapitalizeEachWord(Text, Rules);
  case 3: return CapitalizeFirstLetter(Text, Rules);
  default: return Text;
  }
}

// One folder level or the final name; FromValue records that a code filled it, which decides
// whether a "." or ".." result is refused.
struct TComponent {
  QString Text;
  bool FromValue = false; // holds text taken from the file
};

} // namespace

const QList<TMaskVariable>& MaskVariables()
{
  // Built once and never changed, so the pointers FileCodeAt returns stay valid. Lookups take the
  // first row that matches, so a shorter code must not start a longer one used in the same
  // context.
  static const QList<TMaskVariable> table{
      {"%1", QT_TRANSLATE_NOOP("MaskLanguage", "Artist"), QT_TRANSLATE_NOOP("MaskLanguage", "Artist (%&1)"), Y, Y, Y},
      {"%2", QT_TRANSLATE_NOOP("MaskLanguage", "Title"), QT_TRANSLATE_NOOP("MaskLanguage", "Title (%&2)"), Y, N, Y},
      {"%3", QT_TRANSLATE_NOOP("MaskLanguage", "Album"), QT_TRANSLATE_NOOP("MaskLanguage", "Album (%&3)"), Y, Y, Y},
      {"%4", QT_TRANSLATE_NOOP("MaskLanguage", "Year"), QT_TRANSLATE_NOOP("MaskLanguage", "Year (%&4)"), Y, Y, Y},
      {"%5", QT_TRANSLATE_NOOP("MaskLanguage", "Genre"), QT_TRANSLATE_NOOP("MaskLanguage", "Genre (%&5)"), Y, Y, Y},
      {"%6", QT_TRANSLATE_NOOP("MaskLanguage", "Track #"), QT_TRANSLATE_NOOP("MaskLanguage", "Track # (%&6)"), Y, N, Y},
      {"%7", QT_TRANSLATE_NOOP("MaskLanguage", "File Name"), QT_TRANSLATE_NOOP("MaskLanguage", "File name (%&7)"), Y, N, N},
      {"%8", QT_TRANSLATE_NOOP("MaskLanguage", "File #"), QT_TRANSLATE_NOOP("MaskLanguage", "File number (%&8)"), Y, N, N},
      {"%9", QT_TRANSLATE_NOOP("MaskLanguage", "Comment"), QT_TRANSLATE_NOOP("MaskLanguage", "Comment (%&9)"), Y, N, Y},
      {"%0", QT_TRANSLATE_NOOP("MaskLanguage", "Bitrate"), QT_TRANSLATE_NOOP("MaskLanguage", "Bitrate (%&0)"), Y, Y, X},
      {"%t", QT_TRANSLATE_NOOP("MaskLanguage", "Time"), QT_TRANSLATE_NOOP("MaskLanguage", "Play time (%&t)"), Y, N, N},
      {"%b", QT_TRANSLATE_NOOP("MaskLanguage", "BPM"), QT_TRANSLATE_NOOP("MaskLanguage", "BPM (%&b)"), Y, N, Y},
      {"%#", QT_TRANSLATE_NOOP("MaskLanguage", "Disc #"), QT_TRANSLATE_NOOP("MaskLanguage", "Disc # (%#)"), Y, Y, Y},
      {"%aa", QT_TRANSLATE_NOOP("MaskLanguage", "Album Artist"), QT_TRANSLATE_NOOP("MaskLanguage", "A. Artist (%aa)"), Y, Y, Y},
      {"%co", QT_TRANSLATE_NOOP("MaskLanguage", "Conductor"), QT_TRANSLATE_NOOP("MaskLanguage", "Conductor (%co)"), Y, Y, Y},
      {"%cp", QT_TRANSLATE_NOOP("MaskLanguage", "Composer"), QT_TRANSLATE_NOOP("MaskLanguage", "Composer (%cp)"), Y, Y, Y},
      {"%rt", QT_TRANSLATE_NOOP("MaskLanguage", "Release Time"), QT_TRANSLATE_NOOP("MaskLanguage", "Release Time (%rt)"), Y, Y, Y},
      {"%md", QT_TRANSLATE_NOOP("MaskLanguage", "Mood"), QT_TRANSLATE_NOOP("MaskLanguage", "Mood (%md)"), Y, Y, Y},
      {"%lb", QT_TRANSLATE_NOOP("MaskLanguage", "Label"), QT_TRANSLATE_NOOP("MaskLanguage", "Label (%lb)"), Y, Y, Y},
      {"%rb", QT_TRANSLATE_NOOP("MaskLanguage", "Remixed by"), QT_TRANSLATE_NOOP("MaskLanguage", "Remixed by (%rb)"), Y, Y, Y},
      {"%rnd", QT_TRANSLATE_NOOP("MaskLanguage", "Random Number"), QT_TRANSLATE_NOOP("MaskLanguage", "Random Number (%rnd)"), Y, N, N},
      {"%key", QT_TRANSLATE_NOOP("MaskLanguage", "Initial Key"), QT_TRANSLATE_NOOP("MaskLanguage", "Initial Key (%key)"), Y, Y, Y},
      {"%swt", QT_TRANSLATE_NOOP("MaskLanguage", "Show Title"), QT_TRANSLATE_NOOP("MaskLanguage", "Show Title (%swt)"), Y, Y, Y},
      {"%eid", QT_TRANSLATE_NOOP("MaskLanguage", "Episode ID"), QT_TRANSLATE_NOOP("MaskLanguage", "Episode ID (%eid)"), Y, Y, Y},
      {"%snr", QT_TRANSLATE_NOOP("MaskLanguage", "Season Number"), QT_TRANSLATE_NOOP("MaskLanguage", "Season Number (%snr)"), Y, Y, Y},
      {"%enr", QT_TRANSLATE_NOOP("MaskLanguage", "Episode Number"), QT_TRANSLATE_NOOP("MaskLanguage", "Episode Number (%enr)"), Y, Y, Y},
      {"%ext", QT_TRANSLATE_NOOP("MaskLanguage", "File Ext."), QT_TRANSLATE_NOOP("MaskLanguage", "File Extension (%ext)"), Y, Y, N},
      {"%khz", QT_TRANSLATE_NOOP("MaskLanguage", "Hz"), QT_TRANSLATE_NOOP("MaskLanguage", "Sample Rate (%khz)"), Y, Y, N},
      {"%dbit", QT_TRANSLATE_NOOP("MaskLanguage", "Bit Depth"), QT_TRANSLATE_NOOP("MaskLanguage", "Bit Depth (%dbit)"), Y, Y, N},
      {"%enc", QT_TRANSLATE_NOOP("MaskLanguage", "Encoder"), QT_TRANSLATE_NOOP("MaskLanguage", "Encoder (%enc)"), Y, Y, N},
      {"%d", nullptr, nullptr, N, N, X},
  };
  return table;
}

QString MaskPreviewCaption(const TMaskVariable& Variable)
{
  // A row without a caption gives an empty text; otherwise the caption is translated in the
  // "MaskLanguage" context it was marked for.
  return Variable.PreviewCaption ? TTexts::tr(Variable.PreviewCaption) : QString();
}

// Keeps the list most recent first and without entries that differ only in case: adding "Rock" to
// ["a","rock","b"] gives ["Rock","a","b"], with the new spelling kept.
void AddSavedMask(QStringList& List, const QString& Mask)
{
  for (qsizetype i = 0; i < List.size(); ++i)
    if (List[i].compare(Mask, Qt::CaseInsensitive) == 0) {
      List.removeAt(i);
      break;
    }
  List.prepend(Mask);
}

// The rename loop compares the formatter's result with this text to tell a failure from a name, so
// both must come from this one function.
QString RenameFailureText()
{
  return TTexts::tr("Error in file or file does not contain tag or it new name don't contain any text.");
}

// A tag value can never add a folder level: "Rock\Pop" gives "Rock_Pop" and "AC/DC" gives "ACDC".
QString EscapeMaskValue(const QString& Value)
{
  QString r = Value;
  r.replace(u'\\', u'_');
  r.remove(u'/');
  return r;
}

QString MaskPreviewLine(const QString& Mask, const QString& Extension)
{
  QString r;
  for (qsizetype i = 0; i < Mask.size();) {
    // A "%" that starts no file code is copied as typed, like any other character.
    if (const TMaskVariable* v = Mask[i] == u'%' ? FileCodeAt(Mask, i) : nullptr) {
      r += EncloseInAngleBrackets(MaskPreviewCaption(*v));
      i += qsizetype(qstrlen(v->Code));
    } else {
      r += Mask[i++];
    }
  }
  return r + Extension;
}

// A mask that starts with a separator names a path from the root instead of one below the file's
// folder.
bool MaskIsAbsolute(const QString& Mask) { return !Mask.isEmpty() && IsSeparator(Mask[0]); }

// Strips every character up to code 32 (spaces and control characters) from both ends: " \tA b\n"
// gives "A b", and an all-blank text gives an empty one.
QString TrimControl(const QString& S)
{
  qsizetype b = 0, e = S.size();
  while (b < e && S[b].unicode() <= 32)
    ++b;
  while (e > b && S[e - 1].unicode() <= 32)
    --e;
  return S.mid(b, e - b);
}

QString CutNameToBytes(const QString& Name, const QString& KeepTail, int MaxBytes)
{
  // A name that fits is returned untouched, not even trimmed.
  if (Name.toUtf8().size() <= MaxBytes)
    return Name;
  // Only a tail the name really ends with is kept. Example: with MaxBytes 10, "abcdefghijk.mp3"
  // keeps ".mp3", leaving room 6, so the stem becomes "abcdef" and the result "abcdef.mp3".
  const QString tail = Name.endsWith(KeepTail) ? KeepTail : QString();
  QString stem = Name.left(Name.size() - tail.size());
  const qsizetype room = MaxBytes - tail.toUtf8().size();
  // Whole characters only: a surrogate pair goes or stays as one.
  while (!stem.isEmpty() && stem.toUtf8().size() > room) {
    stem.chop(1);
    if (!stem.isEmpty() && stem.back().isHighSurrogate())
      stem.chop(1);
  }
  // The cut can leave a space at the end of the stem, so the stem is trimmed before the tail goes
  // back on.
  return TrimControl(stem) + tail;
}

// The raw value of one code, before escaping, replacement and case; an unknown code gives an empty
// text. Nr is the file's running number and RandomNumber the value the caller drew for that file.
QString MaskCodeValue(const QString& Code, const TTreeData& Data, int Nr, int RandomNumber,
                      const TFileNameFormatterOptions& Options)
{
  const TFileTagData& t = Data.FileTagData;
  const TFileProperties& p = t.FileProperties;
  const QString ext = Extension(Data.FileName);
  if (Code == u"%1") return t.Artist;
  if (Code == u"%2") return t.Title;
  if (Code == u"%3") return t.Album;
  if (Code == u"%4") return t.Year;
  if (Code == u"%5") return t.Genre;
  if (Code == u"%6") return NumberBeforeSlash(t.TrackNr);
  if (Code == u"%7") return Data.FileName.left(Data.FileName.size() - ext.size());
  // Padded to at least two digits: 7 gives "07", 123 gives "123".
  if (Code == u"%8") return QStringLiteral("%1").arg(Nr, 2, 10, QChar(u'0'));
  if (Code == u"%9") {
    QString first = t.Comment;
    // Line breaks are unified so that only the first line is kept, cut to 70 characters:
    // "Live\r\nBonus" gives "Live".
    first.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return first.left(first.indexOf(u'\n') < 0 ? first.size() : first.indexOf(u'\n')).left(70);
  }
  // Variable bitrate is marked in front: 192 gives "VBR192".
  if (Code == u"%0") return (p.IsVBR ? QStringLiteral("VBR") : QString()) + QString::number(p.Bitrate);
  if (Code == u"%t") return SecondsToTimeStr(p.Duration).replace(u':', u'-');
  if (Code == u"%b") return t.BPM;
  if (Code == u"%#") {
    // With the option set, "01/02" gives "1", and "0" gives an empty text.
    QString disc = NumberBeforeSlash(t.DiscNr);
    if (Options.AlwaysRemoveLeadingZeroFromDiscValue) {
      while (disc.startsWith(u'0'))
        disc.remove(0, 1);
      disc = TrimControl(disc);
    }
    return disc;
  }
  if (Code == u"%aa") return t.AlbumArtist;
  if (Code == u"%co") return t.Conductor;
  if (Code == u"%cp") return t.Composer;
  if (Code == u"%rt") return t.ReleaseTime;
  if (Code == u"%md") return t.Mood;
  if (Code == u"%lb") return t.LabelTitle;
  if (Code == u"%rb") return t.RemixedBy;
  if (Code == u"%rnd")
    return QStringLiteral("%1").arg(RandomNumber, Options.SelectedFilesCount <= 99 ? 2 : 3, 10, QChar(u'0'));
  if (Code == u"%key") return t.InitialKey;
  if (Code == u"%swt") return t.ShowTitle;
  if (Code == u"%eid") return t.EpisodeID;
  if (Code == u"%snr") return t.SeasonNumber;
  if (Code == u"%enr") return t.EpisodeNumber;
  // ".mp3" gives "MP3"; a name without an extension gives an empty text.
  if (Code == u"%ext") return ext.mid(1).toUpper();
  if (Code == u"%khz") return GetRenameKHzFromHz(p.Samplerate, Options.DecimalSeparator);
  if (Code == u"%dbit") return QString::number(p.BitDepth);
  if (Code == u"%enc") return p.Encoder;
  return {};
}

QString GetNewFilenameForNode(const TTreeData& Data, int Nr, const QString& AMask,
                              const TFileNameFormatterOptions& Options)
{
  // Only a file with a tag can be named from it; the formats that carry an
  // ID3v1 tag beside their own qualify by that one too.
  const bool id3v1Family =
      FileExtensionInList(Data.FileName, MpegExtensions(Options.WriteOptions) + QStringLiteral(".MPC.MP+.APE.OFR.OFS.WV.TTA."));
  if (!Data.IsFile || !(Data.FileTagData.TagExists || (id3v1Family && Data.Id3v1Tag.TagExist)))
    return RenameFailureText();

  const bool smallList = Options.SelectedFilesCount <= 99;
  int random = 0;
  // A number is drawn only when the mask uses it: 1 to 98, or 1 to 998 for larger selections. The
  // upper bound of bounded is exclusive, hence max + 1; Options.Random, when set, gets max and its
  // result is used as it is.
  if (AMask.contains(QLatin1StringView("%rnd"))) {
    const int max = smallList ? 98 : 998;
    random = Options.Random ? Options.Random(max) : int(QRandomGenerator::global()->bounded(1, max + 1));
  }

  // One pass from left to right: a value is inserted once and never read as
  // a code again; only separators typed in the mask split it into folders.
  QList<TComponent> parts(1);
  for (qsizetype i = 0; i < AMask.size();) {
    // Only separators typed in the mask reach this branch, because values were escaped when they
    // were inserted.
    if (IsSeparator(AMask[i])) {
      parts.append(TComponent());
      ++i;
    } else if (const TMaskVariable* v = AMask[i] == u'%' ? FileCodeAt(AMask, i) : nullptr) {
      parts.last().Text += EscapeMaskValue(MaskCodeValue(QLatin1StringView(v->Code), Data, Nr, random, Options));
      parts.last().FromValue = true;
      i += qsizetype(qstrlen(v->Code));
    } else {
      parts.last().Text += AMask[i++];
    }
  }

  // Replace list and illegal characters, each name trimmed (spaces beside a
  // separator go as well).
  bool anyText = false;
  for (TComponent& c : parts) {
    // anyText is judged before replacements; the check that follows also needs a non-empty last
    // name after cleaning, because that name carries the extension.
    if (!TrimControl(c.Text).isEmpty())
      anyText = true;
    c.Text = TrimControl(RemoveIllegalFileNameChars(ApplyReplaceStrings(c.Text, Options.WriteOptions)).replace(u'\\', u'_'));
  }
  // "%1/" always fails, since its last name is empty. An empty middle level is dropped instead:
  // with no album, "%1/%3/%2" gives "Artist/Title".
  if (!anyText || parts.last().Text.isEmpty())
    return RenameFailureText();
  // An empty value between two separators adds no level.
  parts.removeIf([](const TComponent& c) { return c.Text.isEmpty(); });

  const QString ext = Extension(Data.FileName);
  // The extension is added after cleaning, so the replace list and illegal-character removal never
  // touch it.
  parts.last().Text += ext;
  // A name made with tag text never means "here" or "up": such a file gets
  // no new name rather than one outside its folder. (The file's own name
  // has the extension behind it and so is never one of them.)
  for (const TComponent& c : parts)
    if (c.FromValue && (c.Text == u"." || c.Text == u".."))
      return RenameFailureText();

  // The case rules see the whole relative path at once (the first word of
  // "Capitalize first word" is the first of the path).
  QStringList texts;
  for (const TComponent& c : parts)
    texts << c.Text;
  QString joined = CaseOf(texts.join(u'/'), Options.CaseIndex, Options.WriteOptions);
  if (Options.ReplaceSpaces)
    joined.replace(u' ', u'_');
  const QStringList cased = joined.split(u'/');
  // When casing or space replacement changes the number of "/" in the joined text, the parts can
  // no longer be matched up, so each is cased on its own.
  for (qsizetype i = 0; i < parts.size(); ++i) {
    QString t = cased.size() == parts.size() ? cased[i] : CaseOf(parts[i].Text, Options.CaseIndex, Options.WriteOptions);
    if (cased.size() != parts.size() && Options.ReplaceSpaces)
      t.replace(u' ', u'_');
    parts[i].Text = t;
  }

  // The extension's case: upper only with "UPPER".
  QString& name = parts.last().Text;
  // "Song.MP3" under any case rule but upper keeps ".mp3".
  if (!ext.isEmpty() && name.size() >= ext.size()) {
    const QString e = name.right(ext.size());
    name = name.left(name.size() - ext.size()) + (Options.CaseIndex == 1 ? e.toUpper() : e.toLower());
  }
  for (qsizetype i = 0; i < parts.size(); ++i)
    parts[i].Text = CutNameToBytes(parts[i].Text, i == parts.size() - 1 ? name.right(ext.size()) : QString());

  QString base;
  if (MaskIsAbsolute(AMask)) {
    base = QStringLiteral("/");
  } else {
    // A full name without a "/" gives an empty base, so the result is a relative path.
    const qsizetype slash = Data.FullFileName.lastIndexOf(u'/');
    base = slash < 0 ? QString() : Data.FullFileName.left(slash + 1);
  }
  QStringList names;
  for (const TComponent& c : parts)
    names << c.Text;
  // cleanPath folds "//" and resolves "." and ".." typed in the mask: base "/music/a/" with
  // "../T.mp3" gives "/music/T.mp3".
  return QDir::cleanPath(base + names.join(u'/'));
}
