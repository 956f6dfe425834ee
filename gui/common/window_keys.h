#pragma once
// The keys the windows take themselves, beside the keys of their commands
// (the shortcuts of the QActions): the main window's keys wherever the focus
// is, the file list's, the folder tree's, the address and filter boxes' and
// F1 in every other window. One table: the key handlers look their keys up
// in it and the keyboard-shortcuts page lists it, so a key cannot work
// without being on the page.

#include <QString>
#include <Qt>

#include <span>

class QKeyEvent;

// Where a key of the table works.
enum class TKeyPlace { MainWindow, FileList, FolderTree, AddressBox, FilterBox, OtherWindows };

// What a key of the table does.
enum class TWindowKeyAction {
  None,
  Terminate,             // Alt+F4: the program ends
  InvertSelection,       // keypad "*"
  SelectAll,             // keypad "+"
  SelectNone,            // keypad "-"
  ShowRenamePage,        // F4: tools bar page 0
  ShowTagPanelPage,      // Ctrl+F4: page 1
  ShowFileNameToTagPage, // Shift+F4: page 2
  EditFocusedFileTag,    // Enter on a file row
  MoveFilesUp,           // Alt+Up
  MoveFilesDown,         // Alt+Down
  DeleteFiles,           // Delete (Ctrl, Alt and the like held or not): to the trash, after asking
  DeleteFilesPermanently,// Shift+Delete (the same): for good, after asking
  RenameInPlace,         // F2: the name becomes editable
  OpenTypedFolder,       // Enter in the address box
  RunFilter,             // Enter in the filter box
  ShowWindowHelp         // F1 in a window other than the main one
};

struct TWindowKey {
  TKeyPlace Place;
  int Key;                         // Enter stands for Return as well
  Qt::KeyboardModifiers Modifiers; // exactly these (Delete in the file list: Shift or not, whatever
                                   // else is held); the keypad's mark only where it is named
  TWindowKeyAction Action;
  bool Consumed;                   // the focused control does not see the key
  const char* Text;                // what it does, translated in the context "TWindowKeys"
};

// Every key of the table, in the order the keyboard page lists them.
std::span<const TWindowKey> WindowKeys();
// The entry of a key pressed at Place, or nullptr.
const TWindowKey* FindWindowKey(TKeyPlace Place, int Key, Qt::KeyboardModifiers Modifiers);
// Its action; None when the table has no such key there.
TWindowKeyAction WindowKeyAction(TKeyPlace Place, int Key, Qt::KeyboardModifiers Modifiers);
TWindowKeyAction WindowKeyAction(TKeyPlace Place, const QKeyEvent* Event);

// The key as the keyboard page and the help pages name it ("Ctrl+F4",
// "Keypad +"), in the interface's language.
QString WindowKeyText(int Key, Qt::KeyboardModifiers Modifiers);
// What the key does, in the interface's language.
QString WindowKeyDescription(const TWindowKey& Key);
// The heading of a place on the keyboard page.
QString KeyPlaceCaption(TKeyPlace Place);

// A key pressed in the main window, wherever its focus is.
struct TMainKeyResult {
  TWindowKeyAction Action = TWindowKeyAction::None;
  bool Consumed = false; // the focused control does not see the key
};
TMainKeyResult MainFormKeyAction(int Key, Qt::KeyboardModifiers Modifiers);
