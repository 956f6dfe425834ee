#pragma once
// The MP4 extension commands over the chosen rows of the list.

#include "core/filelist/file_list_model.h"

#include <functional>

// Gives every chosen MP4-family file row the extension of the command (".m4a"
// from ".mp4"; ".m4b" from any of the family, see Mp4ExtensionTarget). A file
// of the new name that exists already is never replaced: that file keeps its
// old name, quietly, and the walk goes on. Progress receives n * 100 / the
// number of chosen files after each one. Returns the number renamed.
int ChangeMp4Extensions(TMusicFilesModel& Model, bool ToM4b, const std::function<void(int Percent)>& Progress = {});
