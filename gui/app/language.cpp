#include "gui/app/language.h"

#include "core/settings/settings_store.h"
#include "core/util/data_folders.h"
#include "core/util/file_utils.h"
#include "gui/widgets/check_group_box.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMutex>
#include <QMutexLocker>
#include <QTabWidget>
#include <QTranslator>
#include <QWidget>

#include <memory>

namespace {

// Where a shown text came from: the arguments of its tr() call.
struct TTextSource {
  QByteArray Context;
  QByteArray Source;
  QByteArray Disambiguation;
  int N = -1;
};

// The program's translator. It stays installed for the whole run, also in
// English, so that every text passing through tr() is remembered with its
// source; the translation itself (if any) is the loaded .qm file behind it.
class TProgramTranslator : public QTranslator {
public:
  bool isEmpty() const override { return false; }

  QString translate(const char* Context, const char* SourceText, const char* Disambiguation = nullptr,
                    int N = -1) const override
  {
    if (!SourceText || !*SourceText)
      return QString();
    QString result;
    {
      QMutexLocker lock(&FMutex);
      if (FFile)
        result = FFile->translate(Context, SourceText, Disambiguation, N);
      Remember(QString::fromUtf8(SourceText), Context, SourceText, Disambiguation, N);
      if (!result.isEmpty())
        Remember(result, Context, SourceText, Disambiguation, N);
    }
    return result;
  }

  // Loads a translation (empty FileName: English). False when it cannot be loaded.
  bool Load(const QString& FileName)
  {
    std::unique_ptr<QTranslator> file;
    if (!FileName.isEmpty()) {
      file = std::make_unique<QTranslator>();
      if (!file->load(FileName))
        return false;
    }
    QMutexLocker lock(&FMutex);
    FFile = std::move(file);
    return true;
  }

  bool Find(const QString& Shown, TTextSource& Source) const
  {
    QMutexLocker lock(&FMutex);
    const auto it = FShown.constFind(Shown);
    if (it == FShown.constEnd())
      return false;
    Source = *it;
    return true;
  }

private:
  void Remember(const QString& Shown, const char* Context, const char* SourceText, const char* Disambiguation,
                int N) const
  {
    // Kept without the blanks around it: a text is shown with blanks of its
    // own ("Filter by " before its combo box) or without those it has (a tool
    // button shows "&Write Tags " bare). The first source of a text wins: one
    // text from two places translates alike.
    const QString key = Shown.trimmed();
    if (!key.isEmpty() && !FShown.contains(key))
      FShown.insert(key, {QByteArray(Context ? Context : ""), QByteArray(SourceText),
                          QByteArray(Disambiguation ? Disambiguation : ""), N});
  }

  mutable QMutex FMutex;
  std::unique_ptr<QTranslator> FFile;
  mutable QHash<QString, TTextSource> FShown;
};

TProgramTranslator& ProgramTranslator()
{
  static TProgramTranslator* t = [] {
    auto* translator = new TProgramTranslator; // lives as long as the program
    if (QCoreApplication::instance())
      QCoreApplication::installTranslator(translator);
    return translator;
  }();
  return *t;
}

std::unique_ptr<QTranslator>& QtTranslator()
{
  static std::unique_ptr<QTranslator> t;
  return t;
}

int& Current()
{
  static int n = LocaleNumberOf(QLocale(QLocale::English));
  return n;
}

int& Stored()
{
  static int n = -1;
  return n;
}

// Qt's own texts in the language of Locale, from Qt's translations or from a
// translations folder of the program's.
void LoadQtTranslation(const QLocale& Locale, bool English)
{
  if (QtTranslator()) {
    QCoreApplication::removeTranslator(QtTranslator().get());
    QtTranslator().reset();
  }
  if (English)
    return;
  QStringList folders = ProgramDataFolders(QStringLiteral("translations"));
  folders << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const QString& folder : folders) {
    auto t = std::make_unique<QTranslator>();
    if (t->load(Locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
      QCoreApplication::installTranslator(t.get());
      QtTranslator() = std::move(t);
      return;
    }
  }
}

// "de_DE.UTF-8@euro" -> "de_DE"; empty for the C locale.
QString LocaleNameOf(QString Value)
{
  Value = Value.section(u'.', 0, 0).section(u'@', 0, 0).trimmed();
  if (Value.isEmpty() || Value == u"C" || Value == u"POSIX")
    return QString();
  return Value;
}

template <typename T> void RetranslateProperty(T* Object, QString (T::*Get)() const, void (T::*Set)(const QString&))
{
  const QString shown = (Object->*Get)();
  if (shown.isEmpty())
    return;
  const QString now = RetranslatedText(shown);
  if (now != shown)
    (Object->*Set)(now);
}

void RetranslateAction(QAction* A)
{
  const QString oldText = A->text();
  RetranslateProperty(A, &QAction::text, &QAction::setText);
  RetranslateProperty(A, &QAction::iconText, &QAction::setIconText);
  RetranslateProperty(A, &QAction::toolTip, &QAction::setToolTip);
  // A hint made from the caption follows the caption.
  QString derived = oldText;
  derived.replace(QStringLiteral("&&"), QStringLiteral("&"));
  if (!A->statusTip().isEmpty() && A->statusTip() == derived && oldText != A->text()) {
    QString hint = A->text();
    hint.replace(QStringLiteral("&&"), QStringLiteral("&"));
    A->setStatusTip(hint);
  } else {
    RetranslateProperty(A, &QAction::statusTip, &QAction::setStatusTip);
  }
}

void RetranslateWidget(QWidget* W)
{
  RetranslateProperty(W, &QWidget::windowTitle, &QWidget::setWindowTitle);
  RetranslateProperty(W, &QWidget::toolTip, &QWidget::setToolTip);
  RetranslateProperty(W, &QWidget::statusTip, &QWidget::setStatusTip);
  RetranslateProperty(W, &QWidget::whatsThis, &QWidget::setWhatsThis);
  if (auto* b = qobject_cast<QAbstractButton*>(W))
    RetranslateProperty(b, &QAbstractButton::text, &QAbstractButton::setText);
  else if (auto* l = qobject_cast<QLabel*>(W))
    RetranslateProperty(l, &QLabel::text, &QLabel::setText);
  else if (auto* c = qobject_cast<TOrvlCheckGroupBox*>(W))
    RetranslateProperty(c, &TOrvlCheckGroupBox::Caption, &TOrvlCheckGroupBox::SetCaption); // its title is padded
  else if (auto* g = qobject_cast<QGroupBox*>(W))
    RetranslateProperty(g, &QGroupBox::title, &QGroupBox::setTitle);
  else if (auto* m = qobject_cast<QMenu*>(W))
    RetranslateProperty(m, &QMenu::title, &QMenu::setTitle);
  else if (auto* e = qobject_cast<QLineEdit*>(W))
    RetranslateProperty(e, &QLineEdit::placeholderText, &QLineEdit::setPlaceholderText);
  else if (auto* c = qobject_cast<QComboBox*>(W); c && !c->isEditable()) {
    // A fixed list holds the program's choices; an editable one holds what
    // the user typed or the files hold, which is never translated.
    for (int i = 0; i < c->count(); ++i) {
      const QString shown = c->itemText(i);
      const QString now = RetranslatedText(shown);
      if (now != shown)
        c->setItemText(i, now);
    }
  } else if (auto* t = qobject_cast<QTabWidget*>(W))
    for (int i = 0; i < t->count(); ++i) {
      t->setTabText(i, RetranslatedText(t->tabText(i)));
      if (!t->tabToolTip(i).isEmpty())
        t->setTabToolTip(i, RetranslatedText(t->tabToolTip(i)));
    }
}

} // namespace

void InstallProgramTranslator() { ProgramTranslator(); }

int LocaleNumberOf(const QLocale& Locale)
{
  return static_cast<int>(Locale.language()) * 65536 + static_cast<int>(Locale.territory());
}

QLocale LocaleOfNumber(int Number)
{
  return QLocale(QLocale::Language(Number / 65536), QLocale::Territory(Number % 65536));
}

int NativeLanguageNumber() { return LocaleNumberOf(QLocale(QLocale::English)); }

QString LanguageNameInItself(int LocaleNumber)
{
  const QLocale locale = LocaleOfNumber(LocaleNumber);
  // CLDR names the built-in English by its territory ("American English").
  if (LocaleNumber == NativeLanguageNumber() || locale.language() == QLocale::English)
    return QStringLiteral("English");
  QString name = locale.nativeLanguageName();
  if (name.isEmpty())
    return QLocale::languageToString(locale.language());
  name[0] = name[0].toUpper();
  return name;
}

QList<TInterfaceLanguage> AvailableLanguages()
{
  QList<TInterfaceLanguage> list{{NativeLanguageNumber(), LanguageNameInItself(NativeLanguageNumber()), QString()}};
  for (const QString& folder : ProgramDataFolders(QStringLiteral("translations"))) {
    const QDir dir(folder);
    for (const QString& f : dir.entryList({QStringLiteral("lyrano_*.qm")}, QDir::Files, QDir::Name)) {
      const QString name = f.mid(7, f.size() - 7 - 3);
      const QLocale locale(name);
      if (locale.language() == QLocale::C || locale.language() == QLocale::English)
        continue;
      const int number = LocaleNumberOf(locale);
      bool known = false;
      for (const TInterfaceLanguage& l : list)
        known = known || l.LocaleNumber == number;
      // The first folder that has a language gives it.
      if (!known)
        list.push_back({number, LanguageNameInItself(number), dir.filePath(f)});
    }
  }
  return list;
}

int CurrentLanguageNumber() { return Current(); }

int StoredLanguageNumber() { return Stored(); }

int SystemLanguageNumber()
{
  // As gettext reads them: LC_ALL, else LC_MESSAGES, else LANG names the
  // locale; LANGUAGE, when the locale is not C, lists the preferred languages.
  QString locale;
  for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = qEnvironmentVariable(v);
    if (!value.isEmpty()) {
      locale = LocaleNameOf(value);
      break;
    }
  }
  if (locale.isEmpty())
    return NativeLanguageNumber();
  QStringList wanted;
  for (const QString& l : qEnvironmentVariable("LANGUAGE").split(u':', Qt::SkipEmptyParts))
    if (!LocaleNameOf(l).isEmpty())
      wanted << LocaleNameOf(l);
  wanted << locale;
  const QList<TInterfaceLanguage> languages = AvailableLanguages();
  for (const QString& w : wanted) {
    const QLocale want(w);
    if (want.language() == QLocale::C)
      continue;
    if (want.language() == QLocale::English)
      return NativeLanguageNumber();
    // The same language and territory first, then the same language.
    for (const TInterfaceLanguage& l : languages)
      if (l.LocaleNumber == LocaleNumberOf(want))
        return l.LocaleNumber;
    for (const TInterfaceLanguage& l : languages)
      if (LocaleOfNumber(l.LocaleNumber).language() == want.language())
        return l.LocaleNumber;
  }
  return NativeLanguageNumber();
}

int SwitchLanguage(int LocaleNumber)
{
  TProgramTranslator& translator = ProgramTranslator();
  Stored() = LocaleNumber;
  const int wanted = LocaleNumber == -1 ? SystemLanguageNumber() : LocaleNumber;
  int now = NativeLanguageNumber();
  QString file;
  for (const TInterfaceLanguage& l : AvailableLanguages())
    if (l.LocaleNumber == wanted && !l.FileName.isEmpty()) {
      file = l.FileName;
      now = wanted;
    }
  if (!translator.Load(file)) {
    translator.Load(QString());
    now = NativeLanguageNumber();
  }
  const bool changed = now != Current();
  Current() = now;
  // Qt's translator change tells every window (LanguageChange); the texts
  // shown now are translated at once as well.
  LoadQtTranslation(LocaleOfNumber(now),
                    now == NativeLanguageNumber());
  if (changed && qobject_cast<QApplication*>(QCoreApplication::instance()))
    for (QWidget* w : QApplication::topLevelWidgets())
      RetranslateWidgets(w);
  return now;
}

QString RetranslatedText(const QString& Text)
{
  // The shown text's own blanks stay around the translation.
  qsizetype begin = 0, end = Text.size();
  while (begin < end && Text[begin].isSpace())
    ++begin;
  while (end > begin && Text[end - 1].isSpace())
    --end;
  TTextSource source;
  if (begin == end || !ProgramTranslator().Find(Text.mid(begin, end - begin), source))
    return Text;
  const QString now =
      QCoreApplication::translate(source.Context.constData(), source.Source.constData(),
                                  source.Disambiguation.isEmpty() ? nullptr : source.Disambiguation.constData(), source.N);
  return Text.left(begin) + now.trimmed() + Text.mid(end);
}

void RetranslateWidgets(QObject* Root)
{
  if (!Root)
    return;
  if (auto* w = qobject_cast<QWidget*>(Root))
    RetranslateWidget(w);
  for (QWidget* w : Root->findChildren<QWidget*>())
    RetranslateWidget(w);
  for (QAction* a : Root->findChildren<QAction*>())
    RetranslateAction(a);
}

int ReadInterfaceLanguage()
{
  try {
    ProgramSettings.SetUseRegistry(false);
  } catch (const ESettingsError&) {
    return -1;
  }
  return ProgramSettings.ReadInteger(QStringLiteral("Config"), QStringLiteral("InterfaceLanguage"), -1);
}

void InitInterfaceLanguage()
{
  int number = -1;
  if (IsPortableMode())
    number = ReadInterfaceLanguage();
  else
    number = ProgramSettings.ReadInteger(QStringLiteral("InterfaceLanguage"), QStringLiteral("LocalizerExt"), -1);
  SwitchLanguage(number);
}

void StoreNativeLanguage(int LocaleNumber)
{
  ProgramSettings.WriteInteger(QStringLiteral("InterfaceLanguage"), QStringLiteral("LocalizerExt"), LocaleNumber);
}
