#pragma once
// The mask language: the codes that stand for tag fields and stream
// properties in a file-name mask, and the file-name formatter that turns a mask
// and one file row into the file's new full path.
//
// A mask separates folders with "\" or "/" and may start with "/" to name an
// absolute place. Values taken from tags never add a folder level, never form
// a "." or ".." component and never make the path absolute: only the text the
// user typed into the mask does.

#include "core/filelist/columns.h"
#include "taglib/record/write_options.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>

// One code of the mask language and the contexts it means something in:
// F file rename, D folder rename, T tags from file names.
enum class TMaskUse { No, Yes, Dropped };
struct TMaskVariable {
  const char* Code;           // "%1"
  const char* PreviewCaption; // "Artist"; nullptr for the skip code
  const char* ButtonCaption;  // "Artist (%&1)"; nullptr for the skip code
  TMaskUse F, D, T;
};
// The thirty-one codes, in the order the mask editor shows them.
const QList<TMaskVariable>& MaskVariables();
// The localized preview caption of a code (empty for an unknown code).
QString MaskPreviewCaption(const TMaskVariable& Variable);

// The saved-mask list of the mask boxes: Mask goes to the top; an entry equal
// to it without regard to case goes, so no mask is listed twice.
void AddSavedMask(QStringList& List, const QString& Mask);

// The text the formatter returns when a file cannot be given a new name.
QString RenameFailureText();

// Every backslash becomes "_" and every "/" goes: a value inserted into a
// path never makes a folder.
QString EscapeMaskValue(const QString& Value);

// Each code of the file-rename context becomes "<" + caption + ">", and
// Extension (with its dot) is appended: the preview line under a mask.
QString MaskPreviewLine(const QString& Mask, const QString& Extension);

// The rename tab's choices and the facts about the list the formatter reads.
struct TFileNameFormatterOptions {
  int CaseIndex = -1;           // -1: no case change (keep-case words only); 0..3 the case items
  bool ReplaceSpaces = false;   // "Replace spaces with underscores"
  bool AlwaysRemoveLeadingZeroFromDiscValue = false;
  int SelectedFilesCount = 0;   // chooses two or three digits for "%rnd"
  QChar DecimalSeparator = u'.';
  // A number from 1 to Max for "%rnd"; QRandomGenerator when empty.
  std::function<int(int Max)> Random;
  // The replace list, the case words and the MPEG extensions.
  TWriteTagsOptions WriteOptions;
};

// The new full path of the file of Data (a file row), or RenameFailureText()
// when the row has no usable tag or the mask gives no name. Nr is the value
// of "%8". A mask not starting with a separator is relative to the file's own
// folder. Each name is cut to 255 bytes (UTF-8) keeping the extension.
QString GetNewFilenameForNode(const TTreeData& Data, int Nr, const QString& AMask,
                              const TFileNameFormatterOptions& Options);

// The value of one code for a file (no escaping); exposed for the folder
// formatter and the tests. Unknown codes give an empty text.
QString MaskCodeValue(const QString& Code, const TTreeData& Data, int Nr, int RandomNumber,
                      const TFileNameFormatterOptions& Options);

// True when the mask names an absolute place (starts with "/" or "\").
bool MaskIsAbsolute(const QString& Mask);
// Trims the characters of code 32 and below at both ends.
QString TrimControl(const QString& S);
// Cuts Name to at most MaxBytes bytes of UTF-8 on a character boundary,
// keeping KeepTail (the extension) whole at its end.
QString CutNameToBytes(const QString& Name, const QString& KeepTail, int MaxBytes = 255);
