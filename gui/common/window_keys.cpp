/*
 * Holds one constant table of the keys the windows handle themselves, each giving its place, key,
 * modifiers, action, whether the focused control still sees it, and a translatable text.
 * FindWindowKey walks the table in order and returns the first entry that matches the place, the
 * key (Return is folded into Enter) and the modifiers. WindowKeyAction and MainFormKeyAction
 * reduce that entry to what a key handler needs. WindowKeyText, WindowKeyDescription and
 * KeyPlaceCaption turn keys, entries and places into translated texts for the keyboard page, which
 * reads the same table through WindowKeys.
 */
#include "gui/common/window_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>

namespace {

using A = TWindowKeyAction;
using P = TKeyPlace;
constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
// Keypad marks an entry whose key must come from the numeric keypad; None means no modifier at
// all.
constexpr Qt::KeyboardModifiers Keypad = Qt::KeypadModifier;

// The texts are listed for translation under "TWindowKeys".
constexpr TWindowKey Keys[] = {
    {P::MainWindow, Qt::Key_F4, None, A::ShowRenamePage, false,
     QT_TRANSLATE_NOOP("TWindowKeys", "Shows the tools bar with the Rename Files tab")},
    {P::MainWindow, Qt::Key_F4, Qt::ControlModifier, A::ShowTagPanelPage, false,
     QT_TRANSLATE_NOOP("TWindowKeys", "Shows the tools bar with the Multi File Tag Editor tab")},
    {P::MainWindow, Qt::Key_F4, Qt::ShiftModifier, A::ShowFileNameToTagPage, false,
     QT_TRANSLATE_NOOP("TWindowKeys", "Shows the tools bar with the Get Tags from File Name tab")},
    {P::MainWindow, Qt::Key_Plus, Keypad, A::SelectAll, true,
     QT_TRANSLATE_NOOP("TWindowKeys", "Selects all files of the list, even while typing in a box")},
    {P::MainWindow, Qt::Key_Minus, Keypad, A::SelectNone, true,
     QT_TRANSLATE_NOOP("TWindowKeys", "Selects no file, even while typing in a box")},
    {P::MainWindow, Qt::Key_Asterisk, Keypad, A::InvertSelection, true,
     QT_TRANSLATE_NOOP("TWindowKeys", "Inverts the selection, even while typing in a box")},
    {P::MainWindow, Qt::Key_F4, Qt::AltModifier, A::Terminate, true,
     QT_TRANSLATE_NOOP("TWindowKeys", "Closes the program")},
    {P::FileList, Qt::Key_Enter, None, A::EditFocusedFileTag, true,
     QT_TRANSLATE_NOOP("TWindowKeys", "Opens the tag editor for the focused file")},
    {P::FileList, Qt::Key_F2, None, A::RenameInPlace, true,
     QT_TRANSLATE_NOOP("TWindowKeys", "Edits the name of the focused file or folder in the list")},
    {P::FileList, Qt::Key_Up, Qt::AltModifier, A::MoveFilesUp, true,
     QT_TRANSLATE_NOOP("TWindowKeys", "Moves the selected files one place up")},
    {P::FileList, Qt::Key_Down, Qt::AltModifier, A::MoveFilesDown, true,
     QT_TRANSLATE_NOOP("TWindowKeys", "Moves the selected files one place down")},
    {P::FileList, Qt::Key_Delete, None, A::DeleteFiles, true,
     QT_TRANSLATE_NOOP("TWindowKeys", "Moves the selected files and folders to the trash, after asking")},
    {P::FileList, Qt::Key_Delete, Qt::ShiftModifier, A::DeleteFilesPermanently, true,
     QT_TRANSLATE_NOOP("TWindowKeys", "Deletes the selected files and folders for good, after asking")},
    {P::FolderTree, Qt::Key_F2, None, A::RenameInPlace, true,
     QT_TRANSLATE_NOOP("TWindowKeys", "Edits the name of the chosen folder")},
    {P::AddressBox, Qt::Key_Enter, None, A::OpenTypedFolder, true,
     QT_TRANSLATE_NOOP("TWindowKeys", "Opens the folder typed in the address box")},
    {P::FilterBox, Qt::Key_Enter, None, A::RunFilter, true,
     QT_TRANSLATE_NOOP("TWindowKeys", "Shows only the files that match the filter")},
    {P::OtherWindows, Qt::Key_F1, None, A::ShowWindowHelp, true,
     QT_TRANSLATE_NOOP("TWindowKeys", "Opens the help page of the window")},
};

// Return and Enter (on the keypad) are one key to the user.
int SameKey(int Key) { return Key == Qt::Key_Return ? Qt::Key_Enter : Key; }

// Delete in the file list deletes whatever other keys are held with it; only
// Shift chooses between its two entries (for good, or to the trash).
bool AnyModifiersGo(const TWindowKey& K) { return K.Place == TKeyPlace::FileList && K.Key == Qt::Key_Delete; }

} // namespace

std::span<const TWindowKey> WindowKeys() { return Keys; }

const TWindowKey* FindWindowKey(TKeyPlace Place, int Key, Qt::KeyboardModifiers Modifiers)
{
  for (const TWindowKey& k : Keys) {
    // The place is checked first, so a key listed for another place never matches. The pressed key
    // is folded before comparing, so Return matches the entries written with Key_Enter.
    if (k.Place != Place || k.Key != SameKey(Key))
      continue;
    if (AnyModifiersGo(k)) {
      // Only the Shift bit is compared here. Ctrl+Delete matches DeleteFiles. Shift+Delete fails
      // the first Delete entry and goes on to the second one, DeleteFilesPermanently.
      if ((Modifiers & Qt::ShiftModifier) == (k.Modifiers & Qt::ShiftModifier))
        return &k;
      // The exact-modifier test below does not apply to these entries.
      continue;
    }
    // A keypad key must come from the keypad; any other key may (Enter does).
    const bool matches = (k.Modifiers & Qt::KeypadModifier) ? Modifiers == k.Modifiers
                                                             : (Modifiers & ~Qt::KeypadModifier) == k.Modifiers;
    // For example, keypad Enter arrives as Key_Enter with the keypad bit. Its entry names no
    // modifier, so the bit is stripped and the key matches. A "+" from the main keyboard lacks the
    // keypad bit and fails the exact comparison with the Keypad entry.
    if (matches)
      return &k;
  }
  // Returns nullptr when no entry matches, for example an unlisted key or modifiers that differ.
  return nullptr;
}

TWindowKeyAction WindowKeyAction(TKeyPlace Place, int Key, Qt::KeyboardModifiers Modifiers)
{
  const TWindowKey* k = FindWindowKey(Place, Key, Modifiers);
  // Returns None when the table has no such key at this place.
  return k ? k->Action : TWindowKeyAction::None;
}

TWindowKeyAction WindowKeyAction(TKeyPlace Place, const QKeyEvent* Event)
{
  // The event's modifiers keep their keypad bit, which the keypad entries require.
  return WindowKeyAction(Place, Event->key(), Event->modifiers());
}

QString WindowKeyText(int Key, Qt::KeyboardModifiers Modifiers)
{
  // The keypad bit is dropped because the key sequence's text would not name it. Return becomes
  // Enter, so both show as one key. With Ctrl and F4, the result is the platform's text for
  // Ctrl+F4.
  const QString key = QKeySequence(int(Modifiers & ~Qt::KeypadModifier) | SameKey(Key)).toString(QKeySequence::NativeText);
  // Keypad keys are wrapped in the translated "Keypad %1", which gives "Keypad +".
  return (Modifiers & Qt::KeypadModifier) ? QCoreApplication::translate("TWindowKeys", "Keypad %1").arg(key) : key;
}

// The texts of the table are marked for translation where they stand.
QString WindowKeyDescription(const TWindowKey& Key) { return QCoreApplication::translate("TWindowKeys", Key.Text); }

QString KeyPlaceCaption(TKeyPlace Place)
{
  switch (Place) {
  case TKeyPlace::MainWindow: return QCoreApplication::translate("TWindowKeys", "Main window, wherever the focus is");
  case TKeyPlace::FileList: return QCoreApplication::translate("TWindowKeys", "File list");
  case TKeyPlace::FolderTree: return QCoreApplication::translate("TWindowKeys", "Folder tree");
  case TKeyPlace::AddressBox: return QCoreApplication::translate("TWindowKeys", "Address box");
  case TKeyPlace::FilterBox: return QCoreApplication::translate("TWindowKeys", "Filter box");
  case TKeyPlace::OtherWindows: return QCoreApplication::translate("TWindowKeys", "Every other window");
  }
  // Reached only for a value outside the enum, which gets an empty heading.
  return QString();
}

TMainKeyResult MainFormKeyAction(int Key, Qt::KeyboardModifiers Modifiers)
{
  const TWindowKey* k = FindWindowKey(TKeyPlace::MainWindow, Key, Modifiers);
  // Without an entry, the default result is None and not consumed, so the focused control receives
  // the key. The F4 page entries also leave Consumed false.
  return k ? TMainKeyResult{k->Action, k->Consumed} : TMainKeyResult{};
}
