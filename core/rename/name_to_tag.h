#pragma once
// Tags from file names: a mask read the other way, to cut a file's name (and
// for every separator in the mask one more parent folder) into tag fields,
// and the loop that writes those fields into the selected files.

#include "core/filelist/file_list_model.h"
#include "taglib/record/file_tag_data.h"
#include "taglib/record/write_options.h"

#include <QString>

#include <functional>
#include <optional>

QString UnderscoresToSpaces(const QString& Text);

// Parses the full path AFileName by FileMask into Tag. Tag is cleared first;
// only the fields of the codes in the mask receive text. False only when the
// mask is blank. A literal between two codes that the name lacks gives the
// piece before it empty and leaves the rest of the name to the next piece; a
// literal at either end is cut only when the name really has it.
bool GetTagInfoFromFileName(TFileTagData& Tag, const QString& AFileName, const QString& FileMask,
                            bool ReplaceUnderscores);

// The preview line of the tab: each code of the mask as "<caption>", then
// Extension (lower case, with its dot).
QString FileToTagPreviewLine(const QString& Mask, const QString& Extension);

// The codes that carry a field, in the order the writer copies them, with
// their fields.
struct TNameToTagField {
  const char* Code;
  QString TFileTagData::*Member;
};
const QList<TNameToTagField>& NameToTagFields();

// Target's fields whose codes occur in Mask are overwritten by Parsed's
// (also by an empty piece); the others stay.
void ApplyParsedFields(TFileTagData& Target, const TFileTagData& Parsed, const QString& Mask);

struct TNameToTagOptions {
  QString Mask;
  bool ReplaceUnderscores = true;
  int CaseIndex = -1; // -1: no case change; 0..3 the case items
  TWriteTagsOptions TextRules; // the capitalisation words and separators
};

// The record that would be written for one file: its present tag with the
// parsed fields put in and the case choice applied. nullopt for a blank mask.
std::optional<TFileTagData> NameToTagRecord(const TTreeData& Row, const TNameToTagOptions& Options);

// The write loop over the chosen file rows of Model. Write writes one record
// into one file (the library's front door by default) and reports its own
// failures; Progress gets 0..100 after each file. Returns the files written.
class TNameToTagWriter {
public:
  std::function<bool(TFileTagData& Data, const QString& FileName)> Write;
  std::function<void(int Percent)> Progress;
  int Run(TMusicFilesModel& Model, const TNameToTagOptions& Options);
};
