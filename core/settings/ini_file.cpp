#include "core/settings/ini_file.h"

#include "taglib/toolkit/legacy_codec.h"
#include "taglib/toolkit/file_io.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool IsBlankOrControl(QChar c) { return c.unicode() <= u' '; }

// Trims characters at or below the blank from both ends (not every Unicode
// space: a no-break space belongs to the text).
QString TrimLow(const QString& S)
{
  qsizetype b = 0, e = S.size();
  while (b < e && IsBlankOrControl(S[b]))
    ++b;
  while (e > b && IsBlankOrControl(S[e - 1]))
    --e;
  return S.mid(b, e - b);
}

// A line break inside a name or value would end the line in the file and turn
// the rest into a line of its own (even a section header). They are kept on
// one line as U+0001 followed by "r" or "n"; U+0001 itself is doubled. Typed
// text never holds U+0001, so files without line breaks read the same either
// way.
constexpr char16_t EscapeChar = 0x0001;

QString EscapeLineBreaks(const QString& S)
{
  bool needed = false;
  for (QChar c : S)
    if (c == u'\r' || c == u'\n' || c == EscapeChar) {
      needed = true;
      break;
    }
  if (!needed)
    return S;
  QString r;
  r.reserve(S.size() + 8);
  for (QChar c : S) {
    if (c == u'\r')
      r += QChar(EscapeChar), r += u'r';
    else if (c == u'\n')
      r += QChar(EscapeChar), r += u'n';
    else if (c == EscapeChar)
      r += QChar(EscapeChar), r += QChar(EscapeChar);
    else
      r += c;
  }
  return r;
}

QString UnescapeLineBreaks(const QString& S)
{
  if (!S.contains(QChar(EscapeChar)))
    return S;
  QString r;
  r.reserve(S.size());
  for (qsizetype i = 0; i < S.size(); ++i) {
    const QChar c = S[i];
    if (c == EscapeChar && i + 1 < S.size()) {
      const QChar n = S[i + 1];
      if (n == u'r') {
        r += u'\r';
        ++i;
        continue;
      }
      if (n == u'n') {
        r += u'\n';
        ++i;
        continue;
      }
      if (n == EscapeChar) {
        r += QChar(EscapeChar);
        ++i;
        continue;
      }
    }
    r += c;
  }
  return r;
}

// Our files are UTF-8; a line that is not (names written in a single-byte code
// page by hand or by an old program) is read in the legacy code page rather
// than garbled.
QString DecodeLine(const QByteArray& Bytes)
{
  if (Bytes.isValidUtf8())
    return QString::fromUtf8(Bytes);
  return TLegacyCodec().Decode(Bytes);
}

bool IsHeader(const QString& Trimmed)
{
  return Trimmed.size() >= 2 && Trimmed.front() == u'[' && Trimmed.back() == u']';
}

} // namespace

QString StringsToCommaText(const QStringList& Strings)
{
  if (Strings.size() == 1 && Strings.front().isEmpty())
    return QStringLiteral("\"\"");
  QString r;
  for (qsizetype i = 0; i < Strings.size(); ++i) {
    const QString& s = Strings[i];
    if (i > 0)
      r += u',';
    bool quote = false;
    for (QChar c : s)
      if (IsBlankOrControl(c) || c == u'"' || c == u',') {
        quote = true;
        break;
      }
    if (quote) {
      r += u'"';
      for (QChar c : s) {
        if (c == u'"')
          r += u'"';
        r += c;
      }
      r += u'"';
    } else {
      r += s;
    }
  }
  return r;
}

QStringList CommaTextToStrings(const QString& Text)
{
  QStringList r;
  const qsizetype n = Text.size();
  qsizetype p = 0;
  auto skipBlanks = [&] {
    while (p < n && IsBlankOrControl(Text[p]))
      ++p;
  };
  skipBlanks();
  while (p < n) {
    QString item;
    if (Text[p] == u'"') {
      ++p;
      while (p < n) {
        if (Text[p] == u'"') {
          if (p + 1 < n && Text[p + 1] == u'"') {
            item += u'"';
            p += 2;
            continue;
          }
          ++p;  // the closing quote
          break;
        }
        item += Text[p++];
      }
    } else {
      const qsizetype start = p;
      while (p < n && !IsBlankOrControl(Text[p]) && Text[p] != u',')
        ++p;
      item = Text.mid(start, p - start);
    }
    r.append(item);
    skipBlanks();
    if (p < n && Text[p] == u',') {
      if (p + 1 == n)
        r.append(QString());
      ++p;
      skipBlanks();
    }
  }
  return r;
}

TOrvMemIniFile::TOrvMemIniFile(QString FileName) : FFileName(std::move(FileName)) {}

bool TOrvMemIniFile::Load(QString* Error)
{
  FPreamble.clear();
  FSections.clear();
  FModified = false;
  QFile f(FFileName);
  if (!f.exists())
    return true;
  if (!f.open(QIODevice::ReadOnly)) {
    if (Error)
      *Error = QCoreApplication::translate("Settings", "Cannot open file \"%1\". %2")
                   .arg(FFileName, f.errorString());
    return false;
  }
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    if (Error)
      *Error = QCoreApplication::translate("Settings", "Cannot open file \"%1\". %2")
                   .arg(FFileName, f.errorString());
    return false;
  }
  FromBytes(bytes);
  return true;
}

void TOrvMemIniFile::FromBytes(const QByteArray& Bytes)
{
  FPreamble.clear();
  FSections.clear();
  FModified = false;
  QByteArrayView data(Bytes);
  if (data.startsWith("\xEF\xBB\xBF"))
    data = data.sliced(3);
  TSection* current = nullptr;
  qsizetype p = 0;
  const qsizetype n = data.size();
  while (p < n) {
    qsizetype e = p;
    while (e < n && data[e] != '\n' && data[e] != '\r')
      ++e;
    const QString line = DecodeLine(data.sliced(p, e - p).toByteArray());
    // CR LF, LF and a lone CR all end a line.
    if (e < n && data[e] == '\r' && e + 1 < n && data[e + 1] == '\n')
      p = e + 2;
    else
      p = e + 1;

    const QString trimmed = TrimLow(line);
    if (trimmed.isEmpty())
      continue;
    if (IsHeader(trimmed)) {
      const QString name = UnescapeLineBreaks(TrimLow(trimmed.mid(1, trimmed.size() - 2)));
      // A section that appears twice is merged into its first place, so that
      // nothing of the file is lost when it is written back.
      current = FindSection(name);
      if (!current) {
        FSections.push_back(TSection{name, {}});
        current = &FSections.back();
      }
      continue;
    }
    if (!current) {
      FPreamble.push_back(trimmed);
      continue;
    }
    const qsizetype eq = trimmed.startsWith(u';') ? -1 : line.indexOf(u'=');
    if (eq < 0) {
      current->Lines.push_back(TLine{false, {}, trimmed});
      continue;
    }
    // The value is kept exactly as written after the "=": a text with blanks
    // at its ends must read back as it was stored.
    current->Lines.push_back(
        TLine{true, UnescapeLineBreaks(TrimLow(line.left(eq))), UnescapeLineBreaks(line.mid(eq + 1))});
  }
}

QByteArray TOrvMemIniFile::ToBytes() const
{
  QString text;
  for (const QString& l : FPreamble) {
    text += l;
    text += u'\n';
  }
  bool first = true;
  for (const TSection& s : FSections) {
    if (!first)
      text += u'\n';  // a blank line between sections
    first = false;
    text += u'[';
    text += EscapeLineBreaks(s.Name);
    text += u"]\n";
    for (const TLine& l : s.Lines) {
      if (l.IsValue) {
        text += EscapeLineBreaks(l.Name);
        text += u'=';
      }
      text += EscapeLineBreaks(l.Text);
      text += u'\n';
    }
  }
  return text.toUtf8();
}

bool TOrvMemIniFile::Save(QString* Error)
{
  // Write through a symbolic link to the file it names, so the link stays.
  QString target = FFileName;
  const QFileInfo info(FFileName);
  if (info.isSymLink()) {
    const QString canonical = info.canonicalFilePath();
    target = canonical.isEmpty() ? info.symLinkTarget() : canonical;
  }
  QSaveFile f(target);
  const bool fresh = !QFileInfo::exists(target);
  const QByteArray bytes = ToBytes();
  // Unbuffered: a short write (disk full, size limit) must show here; a
  // buffered flush inside commit() can lose it and rename a cut file over
  // the old one.
  // A new file is the user's alone (it may hold enciphered secrets); an
  // existing one keeps the mode it has.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
      (fresh && !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) || f.write(bytes) != bytes.size() ||
      !f.commit()) {
    if (Error)
      *Error = FailedToWriteFileText(FFileName, f.errorString());
    f.cancelWriting();
    return false;
  }
  FModified = false;
  return true;
}

TOrvMemIniFile::TSection* TOrvMemIniFile::FindSection(const QString& Section)
{
  for (TSection& s : FSections)
    if (s.Name.compare(Section, Qt::CaseInsensitive) == 0)
      return &s;
  return nullptr;
}

const TOrvMemIniFile::TSection* TOrvMemIniFile::FindSection(const QString& Section) const
{
  return const_cast<TOrvMemIniFile*>(this)->FindSection(Section);
}

const TOrvMemIniFile::TLine* TOrvMemIniFile::FindLine(const TSection& S, const QString& Name)
{
  for (const TLine& l : S.Lines)
    if (l.IsValue && l.Name.compare(Name, Qt::CaseInsensitive) == 0)
      return &l;
  return nullptr;
}

bool TOrvMemIniFile::SectionExists(const QString& Section) const { return FindSection(Section) != nullptr; }

bool TOrvMemIniFile::ValueExists(const QString& Section, const QString& Name) const
{
  const TSection* s = FindSection(Section);
  return s && FindLine(*s, Name);
}

std::optional<QString> TOrvMemIniFile::Value(const QString& Section, const QString& Name) const
{
  const TSection* s = FindSection(Section);
  if (!s)
    return std::nullopt;
  const TLine* l = FindLine(*s, Name);
  if (!l)
    return std::nullopt;
  return l->Text;
}

void TOrvMemIniFile::SetValue(const QString& Section, const QString& Name, const QString& Text)
{
  FModified = true;
  TSection* s = FindSection(Section);
  if (!s) {
    FSections.push_back(TSection{Section, {}});
    s = &FSections.back();
  }
  if (TLine* l = const_cast<TLine*>(FindLine(*s, Name))) {
    l->Text = Text;
    return;
  }
  s->Lines.push_back(TLine{true, Name, Text});
}

void TOrvMemIniFile::EraseSection(const QString& Section)
{
  for (auto it = FSections.begin(); it != FSections.end(); ++it)
    if (it->Name.compare(Section, Qt::CaseInsensitive) == 0) {
      FSections.erase(it);
      FModified = true;
      return;
    }
}

QStringList TOrvMemIniFile::Sections() const
{
  QStringList r;
  for (const TSection& s : FSections)
    r.append(s.Name);
  return r;
}

QStringList TOrvMemIniFile::Names(const QString& Section) const
{
  QStringList r;
  if (const TSection* s = FindSection(Section))
    for (const TLine& l : s->Lines)
      if (l.IsValue)
        r.append(l.Name);
  return r;
}
