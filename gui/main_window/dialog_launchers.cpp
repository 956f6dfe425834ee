/*
 * Both launchers turn a factory that throws or returns nullptr into the same error message.
 * RunTagEditor makes the global FormTagEditor point to the new editor before the old one is copied
 * from and deleted, then hides it after the modal run.
 */
#include "gui/main_window/dialog_launchers.h"

#include "gui/common/message_box.h"
#include "gui/editor/tag_editor.h"

#include <QCoreApplication>

namespace {
void ReportInitializationError()
{
  OrvlMessageDlg(QCoreApplication::translate("TFormMain", "Initialization error"), mtError, mbOK);
}
} // namespace

int RunPlainDialog(const std::function<std::unique_ptr<QDialog>()>& Create,
                   const std::function<void(QDialog&)>& Prepare)
{
  std::unique_ptr<QDialog> dialog;
  try {
    dialog = Create();
  } catch (...) {
    dialog.reset();
  }
  if (!dialog) {
    ReportInitializationError();
    return -1;
  }
  if (Prepare)
    Prepare(*dialog);
  return dialog->exec();
}

bool RunTagEditor(const std::function<TFormTagEditor*()>& Create, bool MultiFiles)
{
  TFormTagEditor* previous = FormTagEditor;
  TFormTagEditor* editor = nullptr;
  try {
    editor = Create();
  } catch (...) {
    editor = nullptr;
  }
  if (!editor) {
    ReportInitializationError();
    return false;
  }
  FormTagEditor = editor;
  if (previous) {
    editor->LoadPropertiesFromForm(previous);
    delete previous;
  }
  editor->FMultiFilesFlag = MultiFiles;
  editor->exec();
  // Pending events are processed before the editor is hidden.
  QCoreApplication::processEvents();
  if (FormTagEditor)
    FormTagEditor->hide();
  return true;
}
