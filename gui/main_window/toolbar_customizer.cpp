#include "gui/main_window/toolbar_customizer.h"

#include "gui/common/window_placement.h"
#include "core/settings/settings_store.h"
#include "gui/common/message_box.h"
#include "gui/common/widget_helpers.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QScopeGuard>
#include <QSet>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

const QString ShortcutsSection = QStringLiteral("Shortcuts");
QString ToolbarSection(const QToolBar* Bar) { return QStringLiteral("ToolBars\\") + Bar->objectName(); }

// The toolbars a user may change: every named toolbar but the rename
// actions' (rebuilt from the actions list).
QList<QToolBar*> CustomizableToolbars(QMainWindow* Window)
{
  QList<QToolBar*> bars;
  for (QToolBar* bar : Window->findChildren<QToolBar*>())
    if (!bar->objectName().isEmpty() && bar->objectName() != u"ToolbarActions")
      bars << bar;
  return bars;
}

// Every action a toolbar was built with, in order, the hidden ones included:
// the ones it shows now, then the ones the user took off (kept on the bar's
// own list of taken items).
QList<QAction*> AllItems(QToolBar* Bar)
{
  QList<QAction*> items = Bar->actions();
  for (QAction* a : Bar->property("LyranoHiddenItems").value<QList<QAction*>>())
    if (!items.contains(a))
      items << a;
  return items;
}

// The property that holds an unnamed item's key.
constexpr char ItemKeyProperty[] = "LyranoItemKey";

// Gives each item of Bar without a name of its own a key that does not
// depend on its place: the name of the widget it shows, else its kind and
// its number among the items of that kind as the bar was built. Run on the
// bar as built (at start, before the stored order is applied), so the same
// separator keeps its key however the user moves or hides the others.
void NameUnnamedItems(QToolBar* Bar)
{
  int separators = 0, widgets = 0;
  for (QAction* a : AllItems(Bar)) {
    const bool separator = a->isSeparator();
    const QWidget* widget = separator ? nullptr : Bar->widgetForAction(a);
    const bool widgetItem = qobject_cast<QWidgetAction*>(a) != nullptr;
    if (separator)
      ++separators;
    else if (widgetItem)
      ++widgets;
    if (!a->objectName().isEmpty() || a->property(ItemKeyProperty).isValid())
      continue;
    if (separator)
      a->setProperty(ItemKeyProperty, QStringLiteral("Separator%1").arg(separators));
    else if (widgetItem && widget && !widget->objectName().isEmpty())
      a->setProperty(ItemKeyProperty, widget->objectName());
    else if (widgetItem)
      a->setProperty(ItemKeyProperty, QStringLiteral("Widget%1").arg(widgets));
    else if (!a->text().isEmpty())
      a->setProperty(ItemKeyProperty, a->text());
  }
}

QString KeyOf(QAction* Action)
{
  if (!Action->objectName().isEmpty())
    return Action->objectName();
  return Action->property(ItemKeyProperty).toString();
}

QString PlainText(const QString& Text) { return PlainCaption(Text).trimmed(); }

// The commands whose caption another command's caption repeats ("Preview"
// on two pages), by the name the list of commands gives them.
struct TCommandName {
  const char* Command;
  const char* Name;
};
constexpr TCommandName CommandNames[] = {
    {"actMainFunctions_RenamePreview", QT_TRANSLATE_NOOP("TFormCustomizeToolbars", "Preview: Rename Files")},
    {"actMainFunctions_FileToTagPreview",
     QT_TRANSLATE_NOOP("TFormCustomizeToolbars", "Preview: Get Tags from File Name")},
};

// What the list of commands calls a command: its caption, or the name that
// tells it from another command of the same caption.
QString CommandCaption(const QAction* Action)
{
  for (const TCommandName& n : CommandNames)
    if (Action->objectName() == QLatin1String(n.Command))
      return QCoreApplication::translate("TFormCustomizeToolbars", n.Name);
  return PlainText(Action->text());
}

// What a row of the customizer calls an item: a command by its caption, a
// separator as such, a widget by the text its bar gives it (the action's),
// else by what it shows.
QString CaptionOf(QToolBar* Bar, QAction* Action)
{
  if (Action->isSeparator())
    return TFormCustomizeToolbars::tr("(separator)");
  QString text = CommandCaption(Action);
  if (text.isEmpty() && Bar)
    if (const QWidget* w = Bar->widgetForAction(Action)) {
      if (!w->accessibleName().isEmpty())
        text = w->accessibleName();
      else if (const auto* label = qobject_cast<const QLabel*>(w))
        text = PlainText(label->text());
      else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        text = PlainText(button->text());
    }
  return text.isEmpty() ? KeyOf(Action) : text;
}

// Puts Bar's items in the order of Keys; a key with a leading '-' is taken
// off the bar. Items the keys do not name keep their place at the end.
void ApplyItems(QToolBar* Bar, const QStringList& Keys)
{
  const QList<QAction*> all = AllItems(Bar);
  QList<QAction*> shown, hidden, placed;
  for (const QString& entry : Keys) {
    const bool off = entry.startsWith(u'-');
    const QString key = off ? entry.mid(1) : entry;
    for (QAction* a : all)
      if (KeyOf(a) == key && !placed.contains(a)) {
        placed << a;
        (off ? hidden : shown) << a;
        break;
      }
  }
  for (QAction* a : all)
    if (!placed.contains(a))
      shown << a;
  for (QAction* a : Bar->actions())
    Bar->removeAction(a);
  Bar->addActions(shown);
  Bar->setProperty("LyranoHiddenItems", QVariant::fromValue(hidden));
}

// The commands whose keys the user may change: every named action of the
// window that is not a toolbar's own switch or a widget on a toolbar, by
// caption.
QList<QAction*> Commands(QMainWindow* Window)
{
  QList<QAction*> list;
  for (QAction* a : Window->findChildren<QAction*>())
    if (!a->objectName().isEmpty() && !a->isSeparator() && !a->menu() && !a->text().isEmpty() &&
        !qobject_cast<QWidgetAction*>(a) && !a->objectName().startsWith(QLatin1String("Rename")) &&
        !list.contains(a))
      list << a;
  std::sort(list.begin(), list.end(), [](QAction* A, QAction* B) {
    const int byCaption = QString::localeAwareCompare(CommandCaption(A).toLower(), CommandCaption(B).toLower());
    return byCaption != 0 ? byCaption < 0 : A->objectName() < B->objectName();
  });
  return list;
}

QString PortableKeys(const QKeySequence& Keys) { return Keys.toString(QKeySequence::PortableText); }
QKeySequence KeysOf(const QString& Portable) { return QKeySequence::fromString(Portable, QKeySequence::PortableText); }

// One key for one command: where the stored keys give a key to two commands
// (stored by an older version, or a command's own key given to another),
// the command the key was stored for keeps it, the other loses it; of two
// stored ones the first in the list (by caption) keeps it.
void DropDoubleKeys(const QList<QAction*>& Commands, const QSet<QAction*>& Stored)
{
  QHash<QString, QAction*> holder;
  for (int pass = 0; pass < 2; ++pass)
    for (QAction* a : Commands) {
      if (Stored.contains(a) != (pass == 0) || a->shortcut().isEmpty())
        continue;
      const QString keys = PortableKeys(a->shortcut());
      if (holder.contains(keys))
        a->setShortcuts({});
      else
        holder.insert(keys, a);
    }
}

} // namespace

void ApplyToolbarCustomization(QMainWindow* Window, TOrvOtionsRW& Store)
{
  for (QToolBar* bar : CustomizableToolbars(Window)) {
    NameUnnamedItems(bar);
    const QString items = Store.ReadString(ToolbarSection(bar), QStringLiteral("Items"), QString());
    if (!items.isEmpty())
      ApplyItems(bar, items.split(u'|'));
  }
  const QList<QAction*> commands = Commands(Window);
  QSet<QAction*> stored;
  for (QAction* a : commands)
    if (Store.ValueExists(ShortcutsSection, a->objectName())) {
      a->setShortcut(KeysOf(Store.ReadString(ShortcutsSection, a->objectName(), QString())));
      stored.insert(a);
    }
  DropDoubleKeys(commands, stored);
}

TFormCustomizeToolbars::TFormCustomizeToolbars(QMainWindow* Window, TOrvOtionsRW& Store)
    : QDialog(Window), FWindow(Window), FStore(Store)
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormCustomizeToolbars"));
  setWindowTitle(tr("Customize Toolbars and Shortcuts"));
  resize(450, 500);
  auto* tabs = new QTabWidget(this);

  auto* toolbarsPage = new QWidget(tabs);
  ComboBoxToolbars = new QComboBox(toolbarsPage);
  ComboBoxToolbars->setObjectName(QStringLiteral("ComboBoxToolbars"));
  ListBoxButtons = new QListWidget(toolbarsPage);
  ListBoxButtons->setObjectName(QStringLiteral("ListBoxButtons"));
  ButtonUp = new QPushButton(tr("Move &Up"), toolbarsPage);
  ButtonDown = new QPushButton(tr("Move &Down"), toolbarsPage);
  auto* toolbarLabel = new QLabel(tr("&Toolbar:"), toolbarsPage);
  toolbarLabel->setBuddy(ComboBoxToolbars);
  auto* tg = new QGridLayout(toolbarsPage);
  tg->addWidget(toolbarLabel, 0, 0);
  tg->addWidget(ComboBoxToolbars, 0, 1, 1, 2);
  tg->addWidget(ListBoxButtons, 1, 0, 3, 2);
  tg->addWidget(ButtonUp, 1, 2);
  tg->addWidget(ButtonDown, 2, 2);
  tg->setRowStretch(3, 1);
  tabs->addTab(toolbarsPage, tr("Toolbars"));

  auto* keysPage = new QWidget(tabs);
  TreeShortcuts = new QTreeWidget(keysPage);
  TreeShortcuts->setObjectName(QStringLiteral("TreeShortcuts"));
  TreeShortcuts->setHeaderLabels({tr("Command"), tr("Shortcut")});
  TreeShortcuts->setRootIsDecorated(false);
  // The keys are what the page is for: their column always shows whole,
  // a long caption gives way (its whole text is its hint).
  TreeShortcuts->header()->setStretchLastSection(false);
  TreeShortcuts->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  TreeShortcuts->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  EditShortcut = new QKeySequenceEdit(keysPage);
  EditShortcut->setObjectName(QStringLiteral("EditShortcut"));
  ButtonClear = new QPushButton(tr("C&lear"), keysPage);
  auto* shortcutLabel = new QLabel(tr("&Shortcut:"), keysPage);
  shortcutLabel->setBuddy(EditShortcut);
  auto* kg = new QGridLayout(keysPage);
  kg->addWidget(TreeShortcuts, 0, 0, 1, 3);
  kg->addWidget(shortcutLabel, 1, 0);
  kg->addWidget(EditShortcut, 1, 1);
  kg->addWidget(ButtonClear, 1, 2);
  tabs->addTab(keysPage, tr("Shortcuts"));

  auto* box = new QDialogButtonBox(this);
  ButtonOk = box->addButton(tr("&OK"), QDialogButtonBox::AcceptRole);
  ButtonCancel = box->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(tabs);
  lay->addWidget(box);

  FToolbars = CustomizableToolbars(Window);
  for (QToolBar* bar : FToolbars) {
    NameUnnamedItems(bar);
    ComboBoxToolbars->addItem(bar->windowTitle());
    const QList<QAction*> shown = bar->actions();
    QStringList keys;
    for (QAction* a : AllItems(bar))
      keys << (shown.contains(a) ? QString() : QStringLiteral("-")) + KeyOf(a);
    FItems << keys;
  }
  for (QAction* a : Commands(Window)) {
    const QString caption = CommandCaption(a);
    auto* item = new QTreeWidgetItem(TreeShortcuts, {caption, a->shortcut().toString(QKeySequence::NativeText)});
    item->setToolTip(0, caption);
    item->setData(0, Qt::UserRole, a->objectName());
    item->setData(1, Qt::UserRole, PortableKeys(a->shortcut()));
  }
  // At first as wide as the longest command name and its keys need, as far
  // as the screen allows; the user may make it narrower.
  const QAbstractItemView* rows = TreeShortcuts;
  const int keysWidth = std::max(rows->sizeHintForColumn(1), TreeShortcuts->header()->sectionSizeHint(1));
  TreeShortcuts->setMinimumWidth(rows->sizeHintForColumn(0) + keysWidth +
                                 TreeShortcuts->verticalScrollBar()->sizeHint().width() +
                                 2 * TreeShortcuts->frameWidth());
  const int wanted = minimumSizeHint().width();
  TreeShortcuts->setMinimumWidth(0);
  const QScreen* screen = Window->screen();
  const int room = screen ? screen->availableGeometry().width() : wanted;
  resize(std::max(width(), std::min(wanted, room)), height());

  connect(ComboBoxToolbars, &QComboBox::currentIndexChanged, this, &TFormCustomizeToolbars::ShowToolbar);
  connect(ButtonUp, &QPushButton::clicked, this, [this] { MoveButton(-1); });
  connect(ButtonDown, &QPushButton::clicked, this, [this] { MoveButton(1); });
  connect(TreeShortcuts, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* Item, QTreeWidgetItem* Previous) {
            // Leaving a row ends its edit, typed to the end or not: its new
            // key is checked first.
            if (Previous && Previous == FEditedItem)
              CommitShortcut(Previous);
            FEditedItem = Item;
            FEditedKeys = Item ? Item->data(1, Qt::UserRole).toString() : QString();
            ShowKeysOf(Item);
          });
  // The box says it is done a moment after the last key is let go.
  connect(EditShortcut, &QKeySequenceEdit::editingFinished, this, [this] {
    if (FEditedItem)
      CommitShortcut(FEditedItem);
  });
  connect(ButtonClear, &QPushButton::clicked, this, [this] {
    EditShortcut->clear();
    if (FEditedItem)
      CommitShortcut(FEditedItem);
  });
  connect(ButtonOk, &QPushButton::clicked, this, &TFormCustomizeToolbars::ButtonOkClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  ShowToolbar(ComboBoxToolbars->currentIndex());
}

void TFormCustomizeToolbars::SetRowKeys(QTreeWidgetItem* Item, const QString& Portable)
{
  Item->setData(1, Qt::UserRole, Portable);
  Item->setText(1, KeysOf(Portable).toString(QKeySequence::NativeText));
}

void TFormCustomizeToolbars::ShowKeysOf(QTreeWidgetItem* Item)
{
  const QSignalBlocker block(EditShortcut);
  EditShortcut->setKeySequence(Item ? KeysOf(Item->data(1, Qt::UserRole).toString()) : QKeySequence());
}

QString TFormCustomizeToolbars::HolderOf(const QString& Portable, const QTreeWidgetItem* Except,
                                         QTreeWidgetItem** Row) const
{
  *Row = nullptr;
  for (int i = 0; i < TreeShortcuts->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = TreeShortcuts->topLevelItem(i);
    if (item != Except && item->data(1, Qt::UserRole).toString() == Portable) {
      *Row = item;
      return item->text(0);
    }
  }
  // A command of the window the list does not offer keeps its key.
  const QKeySequence keys = KeysOf(Portable);
  for (QAction* a : FWindow->findChildren<QAction*>())
    if (a->shortcuts().contains(keys)) {
      bool listed = false;
      for (int i = 0; i < TreeShortcuts->topLevelItemCount() && !listed; ++i)
        listed = TreeShortcuts->topLevelItem(i)->data(0, Qt::UserRole).toString() == a->objectName();
      if (!listed)
        return CommandCaption(a).isEmpty() ? a->objectName() : CommandCaption(a);
    }
  return QString();
}

bool TFormCustomizeToolbars::CommitShortcut(QTreeWidgetItem* Item)
{
  // The question takes the focus from the key box, which then says it is
  // done: that is this same edit.
  if (Item != FEditedItem || FCommitting)
    return true;
  FCommitting = true;
  const auto done = qScopeGuard([this] { FCommitting = false; });
  // The key box holds what was typed (a key still held, or let go only a
  // moment ago, included).
  const QString keys = PortableKeys(EditShortcut->keySequence());
  SetRowKeys(Item, keys);
  if (keys == FEditedKeys)
    return true;
  QTreeWidgetItem* holderRow = nullptr;
  const QString holder = keys.isEmpty() ? QString() : HolderOf(keys, Item, &holderRow);
  bool take = holder.isEmpty();
  if (!take) {
    const QString shown = KeysOf(keys).toString(QKeySequence::NativeText);
    if (holderRow)
      take = OrvlMessageDlg(tr("The shortcut %1 is already used by \"%2\".\nTake it from \"%2\" and give it to \"%3\"?")
                                .arg(shown, holder, Item->text(0)),
                            mtConfirmation, mbYes | mbNo) == mrYes;
    else
      OrvlMessageDlg(tr("The shortcut %1 is already used by \"%2\".").arg(shown, holder), mtWarning, mbOK);
  }
  if (!take) {
    // Refused: the row keeps the key it had.
    SetRowKeys(Item, FEditedKeys);
    if (TreeShortcuts->currentItem() == Item)
      ShowKeysOf(Item);
    return false;
  }
  if (holderRow)
    SetRowKeys(holderRow, QString());
  FEditedKeys = keys;
  return true;
}

void TFormCustomizeToolbars::KeepToolbarList()
{
  if (FShown < 0 || FShown >= FItems.size())
    return;
  QStringList keys;
  for (int i = 0; i < ListBoxButtons->count(); ++i) {
    const QListWidgetItem* item = ListBoxButtons->item(i);
    keys << (item->checkState() == Qt::Checked ? QString() : QStringLiteral("-")) + item->data(Qt::UserRole).toString();
  }
  FItems[FShown] = keys;
}

void TFormCustomizeToolbars::ShowToolbar(int Index)
{
  KeepToolbarList();
  ListBoxButtons->clear();
  FShown = Index;
  if (Index < 0 || Index >= FToolbars.size())
    return;
  const QList<QAction*> all = AllItems(FToolbars[Index]);
  for (const QString& entry : FItems[Index]) {
    const bool off = entry.startsWith(u'-');
    const QString key = off ? entry.mid(1) : entry;
    QString caption = key;
    for (QAction* a : all)
      if (KeyOf(a) == key)
        caption = CaptionOf(FToolbars[Index], a);
    auto* item = new QListWidgetItem(caption, ListBoxButtons);
    item->setData(Qt::UserRole, key);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(off ? Qt::Unchecked : Qt::Checked);
  }
}

void TFormCustomizeToolbars::MoveButton(int By)
{
  const int row = ListBoxButtons->currentRow();
  const int to = row + By;
  if (row < 0 || to < 0 || to >= ListBoxButtons->count())
    return;
  QListWidgetItem* item = ListBoxButtons->takeItem(row);
  ListBoxButtons->insertItem(to, item);
  ListBoxButtons->setCurrentRow(to);
}

void TFormCustomizeToolbars::ButtonOkClick()
{
  // A key still being typed is checked like any other; refused, the
  // dialog stays open with the row's old key.
  if (QTreeWidgetItem* item = TreeShortcuts->currentItem(); item && !CommitShortcut(item))
    return;
  KeepToolbarList();
  for (int i = 0; i < FToolbars.size(); ++i)
    FStore.WriteString(ToolbarSection(FToolbars[i]), QStringLiteral("Items"), FItems[i].join(u'|'));
  const QList<QAction*> commands = Commands(FWindow);
  for (int i = 0; i < TreeShortcuts->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = TreeShortcuts->topLevelItem(i);
    for (QAction* a : commands)
      if (a->objectName() == item->data(0, Qt::UserRole).toString()) {
        const QString keys = item->data(1, Qt::UserRole).toString();
        if (keys != PortableKeys(a->shortcut()))
          FStore.WriteString(ShortcutsSection, a->objectName(), keys);
      }
  }
  ApplyToolbarCustomization(FWindow, FStore);
  accept();
}
