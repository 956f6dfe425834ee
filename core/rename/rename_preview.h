#pragma once
// What a rename by a mask would do, before anything is renamed: the present
// and the new name of every chosen file (relative to the listed folder), with
// new names that occur more than once marked (case ignored), found in one pass.

#include "core/filelist/file_list_model.h"
#include "core/rename/mask_language.h"

#include <QList>
#include <QString>

struct TRenamePreviewRow {
  QString Before;
  QString After;
  bool Duplicate = false;
};

// Marks every row whose After equals another row's After without regard to case.
void MarkDuplicateNames(QList<TRenamePreviewRow>& Rows);

// The rows of the preview for the chosen file rows of Model, in the order of
// the selection walk. Names taken by existing files get " (n)" unless
// DontRenameIfExists; a file that cannot be renamed shows the failure text.
QList<TRenamePreviewRow> FillRenamePreview(TMusicFilesModel& Model, const QString& Mask,
                                           const TFileNameFormatterOptions& Options, bool DontRenameIfExists);
