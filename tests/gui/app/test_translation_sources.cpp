// The project's own extraction of texts (update_translations: lupdate over the
// sources) must see every text the program shows. A text it cannot see stays
// English in every translation, so these tests fail on the causes instead:
// a translate/tr call whose context or text is not written out literally (a
// file-local wrapper, a table translated through a variable that is not
// marked), a warning of lupdate, or a context that the program never asks
// for. And every text lupdate finds has its German: a German user meets a
// text the day it lands, so a text added without its translation fails here
// rather than at the next refresh of the .ts file.

#include "tests/common/test_util.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <map>
#include <set>

using namespace lytest;

namespace {

// The lupdate arguments of update_translations (cmake/install.cmake), "|"-separated.
QStringList ExtractionArguments() { return QString::fromUtf8(LYRANO_LUPDATE_ARGUMENTS).split(u'|'); }

// The source folders the extraction reads.
QStringList ExtractionFolders()
{
  QStringList folders;
  const QStringList args = ExtractionArguments();
  for (qsizetype i = 0; i < args.size(); ++i) {
    if (args[i] == u"-I" || args[i] == u"-locations")
      ++i;
    else if (!args[i].startsWith(u'-'))
      folders << args[i];
  }
  return folders;
}

struct TSourceFile {
  QString Path;     // relative to the source folder
  QString Text;     // as written
  QString Skeleton; // comments and the insides of literals blanked out, line breaks kept
};

// What the compiler sees of the code: comments blank, and each string or
// character literal reduced to its quotes around blanks, so neither a
// comment nor a text that mentions a call counts as a call.
QString Skeleton(const QString& S)
{
  QString out = S;
  const auto blank = [&out](qsizetype From, qsizetype To) {
    for (qsizetype i = From; i < To && i < out.size(); ++i)
      if (out[i] != u'\n')
        out[i] = u' ';
  };
  qsizetype i = 0;
  const qsizetype n = S.size();
  while (i < n) {
    const QChar c = S[i];
    if (c == u'"' && i > 0 && S[i - 1] == u'R') {
      // A raw string R"x( ... )x" holds no escapes: R"  ...  " is left.
      const qsizetype open = S.indexOf(u'(', i);
      const QString close = u')' + S.mid(i + 1, open - i - 1) + u'"';
      const qsizetype end = S.indexOf(close, open);
      const qsizetype stop = end < 0 ? n : end + close.size();
      blank(i + 1, stop - 1);
      i = stop;
    } else if (c == u'"' || c == u'\'') {
      const qsizetype start = i;
      for (++i; i < n && S[i] != c; ++i)
        if (S[i] == u'\\')
          ++i;
      blank(start + 1, i);
      ++i;
    } else if (c == u'/' && i + 1 < n && S[i + 1] == u'/') {
      const qsizetype start = i;
      while (i < n && S[i] != u'\n')
        ++i;
      blank(start, i);
    } else if (c == u'/' && i + 1 < n && S[i + 1] == u'*') {
      const qsizetype end = S.indexOf(QStringLiteral("*/"), i + 2);
      const qsizetype stop = end < 0 ? n : end + 2;
      blank(i, stop);
      i = stop;
    } else {
      ++i;
    }
  }
  return out;
}

std::vector<TSourceFile> ExtractedSources()
{
  std::vector<TSourceFile> files;
  const QDir root(QStringLiteral(LYRANO_SOURCE_DIR));
  for (const QString& folder : ExtractionFolders()) {
    QDirIterator it(root.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QString text = QString::fromUtf8(ReadFileBytes(path));
      files.push_back({root.relativeFilePath(path), text, Skeleton(text)});
    }
  }
  std::sort(files.begin(), files.end(), [](const TSourceFile& A, const TSourceFile& B) { return A.Path < B.Path; });
  return files;
}

// The arguments of the call whose "(" is at Open, as written (trimmed).
QStringList CallArguments(const QString& S, qsizetype Open)
{
  QStringList args;
  QString current;
  int depth = 0;
  for (qsizetype i = Open + 1; i < S.size(); ++i) {
    const QChar c = S[i];
    if (c == u'"' || c == u'\'') { // a literal of the skeleton: blanks between quotes
      const qsizetype end = S.indexOf(c, i + 1);
      current += S.mid(i, end - i + 1);
      i = end;
      continue;
    }
    if (c == u'(' || c == u'[' || c == u'{')
      ++depth;
    else if (c == u')' || c == u']' || c == u'}') {
      if (depth == 0) {
        args << current.simplified();
        return args;
      }
      --depth;
    } else if (c == u',' && depth == 0) {
      args << current.simplified();
      current.clear();
      continue;
    }
    current += c;
  }
  return args;
}

// One or more string literals side by side: what lupdate reads as a text.
bool IsLiteral(const QString& Argument)
{
  static const QRegularExpression literal(QStringLiteral(R"(^(?:(?:u8|u|U|L)?R?"[^"]*"\s*)+$)"));
  return literal.match(Argument).hasMatch();
}

// A call that translates a text kept in a variable, reviewed: the table it
// comes from marks every entry for the extraction (Marker, e.g.
// QT_TRANSLATE_NOOP("TMusicFilesList", ...)) under the context it is
// translated with here, which stays a literal.
struct TTableTranslation {
  const char* File;
  const char* Text;  // the text argument as written
  const char* Table; // the file holding the marked entries
  const char* Marker;
  bool AnyContext = false; // the translator itself, which translates again what it was asked
};

const TTableTranslation TableTranslations[] = {
    {"core/export/export_columns.cpp", "ExportItemCaptionSource(Item)", "core/export/export_columns.cpp",
     "QT_TRANSLATE_NOOP(\"TFormExportImport\","},
    {"core/export/export_columns.cpp", "ExportSheetColumns()[size_t(Column)].Caption",
     "core/export/export_columns.cpp", "QT_TRANSLATE_NOOP(\"TFormExportImport\","},
    {"core/filelist/columns.cpp", "ColumnTable[size_t(Column)].Caption", "core/filelist/columns.cpp",
     "QT_TRANSLATE_NOOP(\"TMusicFilesList\","},
    {"core/filelist/find_rules.cpp", "FindFieldCaptionSource(Item)", "core/filelist/find_rules.cpp",
     "QT_TRANSLATE_NOOP(\"TFormFind\","},
    {"core/rename/mask_language.cpp", "Variable.PreviewCaption", "core/rename/mask_language.cpp",
     "QT_TRANSLATE_NOOP(\"MaskLanguage\","},
    {"gui/rename/mask_editor.cpp", "v->ButtonCaption", "core/rename/mask_language.cpp",
     "QT_TRANSLATE_NOOP(\"MaskLanguage\","},
    {"core/tools/copy_fields.cpp", "n", "core/tools/copy_fields.cpp", "QT_TRANSLATE_NOOP(\"TFormCopyFieldText\","},
    {"gui/editor/tag_editor.cpp", "f.Caption", "core/editor/tag_editor_fields.cpp",
     "QT_TRANSLATE_NOOP(\"TFormTagEditor\","},
    {"gui/editor/tag_editor.cpp", "FieldCaption(tag, layout)", "core/editor/tag_editor_fields.cpp",
     "QT_TRANSLATE_NOOP(\"TFormTagEditor\","},
    {"gui/export/export_import_dialog.cpp", "ExportFormatInfo(i)->Text", "core/export/export_window_model.cpp",
     "QT_TRANSLATE_NOOP(\"TFormExportImport\","},
    {"gui/export/export_import_dialog.cpp", "info->Filter", "core/export/export_window_model.cpp",
     "QT_TRANSLATE_NOOP(\"TFormExportImport\","},
    {"gui/options/program_options_dialog.cpp", "p.Caption", "gui/options/program_options_dialog.cpp",
     "QT_TR_NOOP("},
    {"gui/common/about_dialog.cpp", "NameSource", "gui/common/about_dialog.cpp", "QT_TRANSLATE_NOOP(\"TFormAbout\","},
    {"gui/common/about_dialog.cpp", "MailSource", "gui/common/about_dialog.cpp", "QT_TRANSLATE_NOOP(\"TFormAbout\","},
    {"gui/common/window_keys.cpp", "Key.Text", "gui/common/window_keys.cpp", "QT_TRANSLATE_NOOP(\"TWindowKeys\","},
    {"gui/main_window/toolbar_customizer.cpp", "n.Name", "gui/main_window/toolbar_customizer.cpp",
     "QT_TRANSLATE_NOOP(\"TFormCustomizeToolbars\","},
    {"gui/app/language.cpp", "SourceText", "gui/app/language.cpp", "class TProgramTranslator", true},
    {"gui/app/language.cpp", "source.Source.constData()", "gui/app/language.cpp", "class TProgramTranslator", true},
};

struct TCall {
  QString File;
  int Line = 0;
  QString Name;
  QStringList Arguments;
};

// Every call that gives lupdate a text: tr(), X::translate(), the NOOP marks.
std::vector<TCall> TranslationCalls(const std::vector<TSourceFile>& Files)
{
  static const QRegularExpression call(QStringLiteral(
      R"(((?<![\w])(?:tr|trUtf8|QT_TR_NOOP|QT_TR_NOOP_UTF8|QT_TR_N_NOOP|QT_TRANSLATE_NOOP|QT_TRANSLATE_NOOP3|QT_TRANSLATE_N_NOOP|qtTrId)|(?:::|\.|->)\s*translate)\s*\()"));
  std::vector<TCall> calls;
  for (const TSourceFile& f : Files) {
    auto it = call.globalMatch(f.Skeleton);
    while (it.hasNext()) {
      const QRegularExpressionMatch m = it.next();
      QString name = m.captured(1);
      name.remove(QRegularExpression(QStringLiteral(R"(^(::|\.|->)\s*)")));
      calls.push_back({f.Path, int(f.Skeleton.left(m.capturedStart()).count(u'\n')) + 1, name,
                       CallArguments(f.Skeleton, m.capturedEnd() - 1)});
    }
  }
  return calls;
}

// Which argument is the text, and which arguments must be literals for
// lupdate to read the text: the context (where the call names one), the text
// and a disambiguation (tr's third argument is a count).
qsizetype TextArgument(const TCall& Call) { return Call.Name == u"translate" ? 1 : 0; }
QList<qsizetype> LiteralArguments(const TCall& Call)
{
  if (Call.Name == u"translate" || Call.Name.startsWith(u"QT_TRANSLATE_N"))
    return {0, 1, 2};
  if (Call.Name == u"qtTrId")
    return {0};
  return {0, 1};
}

// The reviewed table translation a call is, nullptr for none.
const TTableTranslation* ReviewedTranslation(const TCall& Call)
{
  const qsizetype text = TextArgument(Call);
  if (text >= Call.Arguments.size())
    return nullptr;
  for (const TTableTranslation& t : TableTranslations)
    if (Call.File == QLatin1String(t.File) && Call.Arguments[text] == QLatin1String(t.Text))
      return &t;
  return nullptr;
}

// Whether lupdate reads the call's text as it stands; a reviewed table
// translation passes with its text in a variable (its context still written out).
bool Readable(const TCall& Call, const TTableTranslation* Reviewed)
{
  for (qsizetype i : LiteralArguments(Call)) {
    if (i >= Call.Arguments.size())
      continue;
    const QString& a = Call.Arguments[i];
    if (IsLiteral(a) || (i > 0 && a == u"nullptr"))
      continue; // a disambiguation may be left out as nullptr
    if (Reviewed && (i == TextArgument(Call) || Reviewed->AnyContext))
      continue;
    return false;
  }
  return true;
}

QString Describe(const TCall& Call)
{
  return QStringLiteral("%1:%2: %3(%4)").arg(Call.File).arg(Call.Line).arg(Call.Name, Call.Arguments.join(u", "));
}

QString ReadFileText(const QString& Path) { return QString::fromUtf8(ReadFileBytes(Path)); }

} // namespace

TEST(TranslationSources, EveryTranslatedTextIsWrittenOutWhereLupdateReadsIt)
{
  const std::vector<TSourceFile> files = ExtractedSources();
  ASSERT_GT(files.size(), 100u) << "the extraction's folders were not found";
  const std::vector<TCall> calls = TranslationCalls(files);
  ASSERT_GT(calls.size(), 1000u);

  QStringList invisible;
  std::set<const TTableTranslation*> used;
  for (const TCall& c : calls) {
    const TTableTranslation* reviewed = ReviewedTranslation(c);
    if (reviewed)
      used.insert(reviewed);
    if (!Readable(c, reviewed))
      invisible << Describe(c);
  }
  EXPECT_TRUE(invisible.isEmpty()) << "texts lupdate cannot see (write them out, or mark a table with "
                                      "QT_TRANSLATE_NOOP and list its translation here):\n"
                                   << invisible.join(u'\n').toStdString();

  // Every reviewed translation still exists, and its table is still marked.
  for (const TTableTranslation& t : TableTranslations) {
    EXPECT_TRUE(used.count(&t)) << t.File << ": no call translates " << t.Text << " any more";
    EXPECT_TRUE(ReadFileText(QStringLiteral(LYRANO_SOURCE_DIR "/") + QLatin1String(t.Table))
                    .contains(QLatin1String(t.Marker)))
        << t.Table << " does not mark its texts with " << t.Marker;
  }
}

TEST(TranslationSources, TheScannerFindsTheCallsLupdateCannotRead)
{
  const QString text = QStringLiteral(
      "QString Tr(const char* T) { return QCoreApplication::translate(\"Ctx\", T); }\n"
      "// tr(commented)\n"
      "auto a = tr(\"Seen \\\"as\\\" \" \"one\"), b = tr(f.Caption), c = tr(\"x\", nullptr, n);\n"
      "auto d = QCoreApplication::translate(context, \"Text\");\n"
      "#define CAP(x) QT_TRANSLATE_NOOP(\"Ctx\", x)\n"
      "auto e = QStringLiteral(\"tr(x)\") + str(x) + u'(' + QString(R\"(tr(y))\");\n"
      "QString translate(const char* Context, const char* Text) const;\n");
  const std::vector<TSourceFile> files{{QStringLiteral("a.cpp"), text, Skeleton(text)}};
  QStringList found, invisible;
  for (const TCall& c : TranslationCalls(files)) {
    found << QStringLiteral("%1:%2").arg(c.Name).arg(c.Line);
    if (!Readable(c, nullptr))
      invisible << found.back();
  }
  EXPECT_EQ(found, (QStringList{"translate:1", "tr:3", "tr:3", "tr:3", "translate:4", "QT_TRANSLATE_NOOP:5"}));
  EXPECT_EQ(invisible, (QStringList{"translate:1", "tr:3", "translate:4", "QT_TRANSLATE_NOOP:5"}));
}

namespace {

// What lupdate makes of the sources, run once over a copy of the German
// translation as update_translations runs it.
struct TLupdateRun {
  QString Problem; // why it did not run; empty when it did
  QString Output;
  QByteArray Ts; // the refreshed copy
};

const TLupdateRun& LupdateOverTheSources()
{
  static const TLupdateRun run = [] {
    TLupdateRun r;
    const QString lupdate = QStringLiteral(LYRANO_LUPDATE);
    if (lupdate.isEmpty() || !QFileInfo(lupdate).isExecutable()) {
      r.Problem = QStringLiteral("lupdate (qt6-l10n-tools) is needed");
      return r;
    }
    TTempDir dir;
    const QString scratch = dir.File(QStringLiteral("lyrano_de.ts"));
    if (!QFile::copy(QStringLiteral(LYRANO_SOURCE_DIR "/resources/translations/lyrano_de.ts"), scratch)) {
      r.Problem = QStringLiteral("the translation cannot be copied");
      return r;
    }
    QProcess p;
    p.setWorkingDirectory(QStringLiteral(LYRANO_SOURCE_DIR));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(lupdate, ExtractionArguments() << QStringLiteral("-ts") << scratch);
    const bool ended = p.waitForFinished(120000);
    r.Output = QString::fromUtf8(p.readAll());
    if (!ended || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
      r.Problem = QStringLiteral("lupdate failed: ") + r.Output;
    else
      r.Ts = ReadFileBytes(scratch);
    return r;
  }();
  return run;
}

// The source texts of a .ts file whose translation is unfinished or empty.
QStringList UntranslatedTexts(const QByteArray& Ts)
{
  QStringList untranslated;
  QXmlStreamReader xml(Ts);
  QString context, source;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement)
      continue;
    if (xml.name() == u"name") {
      context = xml.readElementText();
    } else if (xml.name() == u"source") {
      source = xml.readElementText(QXmlStreamReader::IncludeChildElements); // <byte/> marks stand in it
    } else if (xml.name() == u"translation") {
      const QString type = xml.attributes().value(QStringLiteral("type")).toString();
      if (type == u"vanished" || type == u"obsolete")
        continue; // no longer in the sources
      const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
      if (type == u"unfinished" || text.trimmed().isEmpty())
        untranslated << context + QStringLiteral(": ") + source;
    }
  }
  if (xml.hasError())
    untranslated << QStringLiteral("unreadable at line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
  return untranslated;
}

} // namespace

TEST(TranslationSources, LupdateReadsTheSourcesWithoutAWarningIntoContextsTheProgramUses)
{
  const TLupdateRun& run = LupdateOverTheSources();
  if (run.Problem.startsWith(u"lupdate (")) {
    LYTEST_MISSING(run.Problem.toStdString());
  }
  ASSERT_TRUE(run.Problem.isEmpty()) << run.Problem.toStdString();
  // lupdate reports "file:line: what" for a call it cannot place.
  QStringList warnings;
  for (const QString& line : run.Output.split(u'\n'))
    if (QRegularExpression(QStringLiteral(R"(:\d+: )")).match(line).hasMatch() ||
        line.contains(QStringLiteral("arning")))
      warnings << line;
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();

  // Each context is one the program translates under: a name lupdate made
  // up from a class it could not find ("Foo::Bar", a helper's own name)
  // would never be asked for, and its translations never shown.
  QXmlStreamReader xml(run.Ts);
  std::set<QString> contexts;
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"name")
      contexts.insert(xml.readElementText());
  ASSERT_GT(contexts.size(), 50u);
  QString all;
  for (const TSourceFile& s : ExtractedSources())
    all += s.Text;
  QStringList unknown;
  for (const QString& c : contexts) {
    const QString e = QRegularExpression::escape(c);
    const QRegularExpression used(QStringLiteral(R"(Q_DECLARE_TR_FUNCTIONS\(%1\)|"%1"|\b%1::tr\(|class %1\b[^;{]*\{\s*Q_OBJECT)")
                                      .arg(e));
    if (c.contains(u':') || !used.match(all).hasMatch())
      unknown << c;
  }
  EXPECT_TRUE(unknown.isEmpty()) << "contexts no translate call asks for: " << unknown.join(u", ").toStdString();
}

// Every text the sources hold is in the German translation, translated: the
// translation refreshed from the sources leaves nothing unfinished.
TEST(TranslationSources, EveryTextOfTheSourcesHasItsGerman)
{
  const TLupdateRun& run = LupdateOverTheSources();
  if (run.Problem.startsWith(u"lupdate (")) {
    LYTEST_MISSING(run.Problem.toStdString());
  }
  ASSERT_TRUE(run.Problem.isEmpty()) << run.Problem.toStdString();
  EXPECT_EQ(UntranslatedTexts(run.Ts).join(u'\n').toStdString(), "")
      << "texts without German (run update_translations and translate them)";
}

TEST(TranslationSources, AnUnfinishedOrEmptyTranslationCountsAsMissing)
{
  const QByteArray ts = R"(<?xml version="1.0" encoding="utf-8"?>
<TS version="2.1" language="de_DE">
<context>
    <name>Ctx</name>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blank</source>
        <translation> </translation>
    </message>
    <message>
        <source>Gone</source>
        <translation type="vanished">Weg</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n rows</source>
        <translation>
            <numerusform>%n Zeile</numerusform>
            <numerusform>%n Zeilen</numerusform>
        </translation>
    </message>
</context>
</TS>
)";
  EXPECT_EQ(UntranslatedTexts(ts), (QStringList{"Ctx: New", "Ctx: Blank", "Ctx: %n files"}));
}
