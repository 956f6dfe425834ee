#pragma once
// How the main window's commands open dialogs: create (a dialog that cannot
// be made is reported as "Initialization error" and the command ends), show
// modally, free. The tag editor is the exception: its last window is kept,
// hidden, to seed the next one.

#include <QDialog>

#include <functional>
#include <memory>

class TFormTagEditor;

// Returns the dialog's result, or -1 when it could not be created.
int RunPlainDialog(const std::function<std::unique_ptr<QDialog>()>& Create,
                   const std::function<void(QDialog&)>& Prepare = {});

// Creates a new tag editor (seeded from the kept one, which is then freed),
// shows it for one file or for all selected files and keeps it hidden
// afterwards. False when it could not be created.
bool RunTagEditor(const std::function<TFormTagEditor*()>& Create, bool MultiFiles);
