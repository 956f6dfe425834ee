#pragma once
// Finding file rows by the texts of their tag fields: the 31 searchable
// fields, substring and whole-word matching with or without regard to case,
// the search history, the stored choices of section "FormFind" and the walks
// over the visible rows of the list (next or previous, all, count).

#include "core/filelist/file_list_model.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class TOrvOtionsRW;

inline constexpr int FindFieldCount = 31;
using TFindFields = std::array<bool, FindFieldCount>;

const char* FindFieldCaptionSource(int Item);
QString FindFieldCaption(int Item);
// The fields searched when nothing is stored: file name, artist, album, title.
TFindFields DefaultFindFields();
// The text of a field of a row; item 0 is the file name without its extension.
QString FindFieldText(const TTreeData& Data, int Item);

// Every character of the punctuation table replaced by a blank.
QString ReplacePunctuationWithBlanks(const QString& Text);

// Whether FieldText holds SearchText: anywhere, or (WholeWords) as a word
// between blanks, punctuation or the ends of the field, the field holding the
// word alone included. An empty search text never matches.
bool TextMatchesFind(const QString& SearchText, const QString& FieldText, bool WholeWords, bool MatchCase);

struct TFindOptions {
  QString Text;
  bool WholeWords = false;
  bool MatchCase = false;
  TFindFields Fields = DefaultFindFields();
};
// False for folder rows; otherwise whether any ticked field matches.
bool NodeMatchesFind(const TTreeData& Data, const TFindOptions& Options);

// Text moves to the top of History (exact comparison, no length limit).
void UpdateFindHistory(QStringList& History, const QString& Text);

// Whether a row shows: neither it nor a folder above it is hidden by the filter.
bool FindRowIsVisible(const TFileListNode* Node);
// The first matching visible row after From (Down) or before it, in tree order
// with the rows of collapsed folders; from the first or last row when From is
// nullptr. No wrap-around: nullptr when the end is passed.
TFileListNode* FindNextMatch(const TMusicFilesModel& Model, const TFileListNode* From, bool Down,
                             const TFindOptions& Options);
// Every matching visible row, in tree order.
std::vector<TFileListNode*> FindAllMatches(const TMusicFilesModel& Model, const TFindOptions& Options);

struct TFindSettings {
  TFindFields Fields = DefaultFindFields();
  bool MoreOptions = false;
  void Load(TOrvOtionsRW& Settings);
  void Save(TOrvOtionsRW& Settings) const;
};
