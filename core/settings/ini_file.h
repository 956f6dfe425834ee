#pragma once
// The portable edition's settings file: an ini file held wholly in memory with
// the lookup rules of Windows ini files (sections in the order of the file,
// section and value names compared without regard to case, the first of
// several equal names wins) and written back in one atomic step.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Comma text of a list of lines: the items joined by ","; an item holding a
// comma, a double quote or a character at or below the blank is put in double
// quotes with every inner quote doubled; exactly one empty item is "\"\"";
// an empty list is empty text.
QString StringsToCommaText(const QStringList& Strings);
// The inverse: splits at commas and at unquoted runs of blanks and control
// characters, removes the quotes (a doubled quote inside stands for one); a
// trailing comma adds an empty last item.
QStringList CommaTextToStrings(const QString& Text);

class TOrvMemIniFile {
public:
  explicit TOrvMemIniFile(QString FileName);

  const QString& FileName() const { return FFileName; }

  // Reads the file into memory, replacing what was held. An absent file gives
  // an empty store; a file that exists but cannot be read gives false and the
  // reason in Error, and the store is left empty.
  bool Load(QString* Error = nullptr);
  // Writes the whole store to FileName through a temporary file renamed over
  // it, so a failure leaves the old file as it was. False with the reason.
  bool Save(QString* Error = nullptr);

  // The file's bytes (UTF-8 text, one "Name=Value" line per value).
  QByteArray ToBytes() const;
  void FromBytes(const QByteArray& Bytes);

  bool SectionExists(const QString& Section) const;
  bool ValueExists(const QString& Section, const QString& Name) const;
  // The stored text, or nothing when the section or value is missing.
  std::optional<QString> Value(const QString& Section, const QString& Name) const;
  // Sets the value, adding the section and the value at the end when missing.
  void SetValue(const QString& Section, const QString& Name, const QString& Text);
  void EraseSection(const QString& Section);
  QStringList Sections() const;
  QStringList Names(const QString& Section) const;

  // True after any change since the last Load, FromBytes or successful Save.
  bool Modified() const { return FModified; }

private:
  struct TLine {
    bool IsValue = false;
    QString Name;  // IsValue only
    QString Text;  // the value, or the whole line of a comment or other line
  };
  struct TSection {
    QString Name;
    std::vector<TLine> Lines;
  };

  TSection* FindSection(const QString& Section);
  const TSection* FindSection(const QString& Section) const;
  static const TLine* FindLine(const TSection& S, const QString& Name);

  QString FFileName;
  std::vector<QString> FPreamble;  // lines before the first section, kept as they were
  std::vector<TSection> FSections;
  bool FModified = false;
};
