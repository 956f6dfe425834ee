#include "gui/widgets/address_bar.h"

#include "gui/common/window_keys.h"

#include <QCompleter>
#include <QKeyEvent>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QSignalBlocker>
#include <QTimer>

TAddressComboBox::TAddressComboBox(QWidget* Parent)
    : QComboBox(Parent), FCompletionModel(new QFileSystemModel(this))
{
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert); // the history, not the combo, keeps the folders
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(30);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  FCompletionModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  FCompletionModel->setRootPath(QString());
  auto* completer = new QCompleter(FCompletionModel, this);
  completer->setCompletionMode(QCompleter::PopupCompletion);
  completer->setCaseSensitivity(Qt::CaseSensitive);
  setCompleter(completer);

  // Enter is taken before the combo sees it: the combo would otherwise also
  // report a typed text that equals one of its items, a second time. Keys
  // reach the line edit three ways: sent to it, through the combo (which has
  // the focus), and through the completion list while it is open.
  lineEdit()->installEventFilter(this);
  completer->popup()->installEventFilter(this);
  // The combo takes the end of an edit (the focus leaving the box, as it does
  // when the "not found" box comes up) for a pick of the item whose text was
  // typed: a folder of the drop-down would be reported again, or opened
  // without Enter. What was typed is reported on Enter only.
  disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
  connect(this, &QComboBox::activated, this, [this](int Index) {
    if (!FQuiet && !FCompletionEnter && Index >= 0)
      Enter(itemText(Index));
  });
}

void TAddressComboBox::keyPressEvent(QKeyEvent* Event)
{
  if (WindowKeyAction(TKeyPlace::AddressBox, Event) == TWindowKeyAction::OpenTypedFolder) {
    Enter(lineEdit()->text());
    Event->accept();
    return;
  }
  QComboBox::keyPressEvent(Event);
}

void TAddressComboBox::SetPath(const QString& Path)
{
  FPath = Path;
  const QSignalBlocker block(this);
  setEditText(Path);
}

void TAddressComboBox::SetFolders(const QStringList& Folders)
{
  QStringList shown;
  for (int i = 0; i < count(); ++i)
    shown << itemText(i);
  if (shown == Folders)
    return;
  const QString text = currentText();
  const QSignalBlocker block(this);
  FQuiet = true;
  clear();
  addItems(Folders);
  setEditText(text); // the list does not change what the box shows
  FQuiet = false;
}

bool TAddressComboBox::eventFilter(QObject* Watched, QEvent* Event)
{
  if (completer() && Watched == completer()->popup() && Event->type() == QEvent::KeyPress) {
    const bool open = WindowKeyAction(TKeyPlace::AddressBox, static_cast<QKeyEvent*>(Event)) ==
                      TWindowKeyAction::OpenTypedFolder;
    if (open && !FCompletionEnter) {
      // The completion list first puts its choice into the text; the text
      // is entered once that is done.
      FCompletionEnter = true;
      QTimer::singleShot(0, this, [this] {
        FCompletionEnter = false;
        Enter(lineEdit()->text());
      });
    }
    return false;
  }
  if (Watched == lineEdit() && Event->type() == QEvent::KeyPress) {
    if (WindowKeyAction(TKeyPlace::AddressBox, static_cast<QKeyEvent*>(Event)) == TWindowKeyAction::OpenTypedFolder) {
      Enter(lineEdit()->text());
      return true;
    }
  }
  return QComboBox::eventFilter(Watched, Event);
}

void TAddressComboBox::Enter(const QString& Text)
{
  emit PathEntered(Text);
}
