// The write loop over the list's rows lives apart from the name parsing, so
// the parsing does not bring the file list model into a program that only
// parses names.

#include "core/rename/name_to_tag.h"

int TNameToTagWriter::Run(TMusicFilesModel& Model, const TNameToTagOptions& Options)
{
  const int total = Model.SelectedFilesCount();
  int n = 0, written = 0;
  for (TFileListNode* node = Model.GetFirstSelected(); node; node = Model.GetNextSelected(node)) {
    if (!node->IsFile())
      continue;
    ++n;
    if (std::optional<TFileTagData> record = NameToTagRecord(node->Data, Options)) {
      // The one call of the library's write for this loop.
      const bool ok = Write ? Write(*record, node->Data.FullFileName)
                            : bool(Model.Tagging.Write(*record, node->Data.FullFileName, nullptr));
      if (ok) {
        Model.UpdateNodeDataAfterSavingTag(*record, node, nullptr);
        ++written;
      }
    }
    if (Progress && total > 0)
      Progress(n * 100 / total);
  }
  Model.FillFoldersInfo();
  return written;
}
