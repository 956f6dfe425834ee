#include "gui/main_window/toolbar_customizer.h"

#include "core/settings/settings_store.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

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

QString KeyOf(QAction* Action, int Index)
{
  if (!Action->objectName().isEmpty())
    return Action->objectName();
  if (Action->isSeparator())
    return QStringLiteral("separator%1").arg(Index);
  return Action->text().isEmpty() ? QStringLiteral("item%1").arg(Index) : Action->text();
}

QString CaptionOf(QAction* Action)
{
  if (Action->isSeparator())
    return QObject::tr("(separator)");
  QString text = Action->text();
  text.remove(u'&');
  return text.isEmpty() ? Action->objectName() : text;
}

// Puts Bar's items in the order of Keys; a key with a leading '-' is taken
// off the bar. Items the keys do not name keep their place at the end.
void ApplyItems(QToolBar* Bar, const QStringList& Keys)
{
  const QList<QAction*> all = AllItems(Bar);
  QList<std::pair<QString, QAction*>> keyed;
  for (int i = 0; i < all.size(); ++i)
    keyed.append({KeyOf(all[i], i), all[i]});
  QList<QAction*> shown, hidden, placed;
  for (const QString& entry : Keys) {
    const bool off = entry.startsWith(u'-');
    const QString key = off ? entry.mid(1) : entry;
    for (const auto& [k, a] : keyed)
      if (k == key && !placed.contains(a)) {
        placed << a;
        (off ? hidden : shown) << a;
        break;
      }
  }
  for (const auto& [k, a] : keyed)
    if (!placed.contains(a))
      shown << a;
  for (QAction* a : Bar->actions())
    Bar->removeAction(a);
  Bar->addActions(shown);
  Bar->setProperty("LyranoHiddenItems", QVariant::fromValue(hidden));
}

// The commands whose keys the user may change: every named action of the
// window that is not a toolbar's own switch.
QList<QAction*> Commands(QMainWindow* Window)
{
  QList<QAction*> list;
  for (QAction* a : Window->findChildren<QAction*>())
    if (!a->objectName().isEmpty() && !a->isSeparator() && !a->menu() && !a->text().isEmpty() &&
        !a->objectName().startsWith(QLatin1String("Rename")) && !list.contains(a))
      list << a;
  std::sort(list.begin(), list.end(),
            [](QAction* A, QAction* B) { return A->objectName() < B->objectName(); });
  return list;
}

} // namespace

void ApplyToolbarCustomization(QMainWindow* Window, TOrvOtionsRW& Store)
{
  for (QToolBar* bar : CustomizableToolbars(Window)) {
    const QString items = Store.ReadString(ToolbarSection(bar), QStringLiteral("Items"), QString());
    if (!items.isEmpty())
      ApplyItems(bar, items.split(u'|'));
  }
  for (QAction* a : Commands(Window))
    if (Store.ValueExists(ShortcutsSection, a->objectName()))
      a->setShortcut(QKeySequence::fromString(Store.ReadString(ShortcutsSection, a->objectName(), QString()),
                                              QKeySequence::PortableText));
}

TFormCustomizeToolbars::TFormCustomizeToolbars(QMainWindow* Window, TOrvOtionsRW& Store)
    : QDialog(Window), FWindow(Window), FStore(Store)
{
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
  auto* tg = new QGridLayout(toolbarsPage);
  tg->addWidget(new QLabel(tr("&Toolbar:"), toolbarsPage), 0, 0);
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
  EditShortcut = new QKeySequenceEdit(keysPage);
  EditShortcut->setObjectName(QStringLiteral("EditShortcut"));
  auto* clear = new QPushButton(tr("&Clear"), keysPage);
  auto* kg = new QGridLayout(keysPage);
  kg->addWidget(TreeShortcuts, 0, 0, 1, 3);
  kg->addWidget(new QLabel(tr("&Shortcut:"), keysPage), 1, 0);
  kg->addWidget(EditShortcut, 1, 1);
  kg->addWidget(clear, 1, 2);
  tabs->addTab(keysPage, tr("Shortcuts"));

  auto* box = new QDialogButtonBox(this);
  ButtonOk = box->addButton(tr("&OK"), QDialogButtonBox::AcceptRole);
  ButtonCancel = box->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(tabs);
  lay->addWidget(box);

  FToolbars = CustomizableToolbars(Window);
  for (QToolBar* bar : FToolbars) {
    ComboBoxToolbars->addItem(bar->windowTitle());
    const QList<QAction*> shown = bar->actions();
    QStringList keys;
    const QList<QAction*> all = AllItems(bar);
    for (int i = 0; i < all.size(); ++i)
      keys << (shown.contains(all[i]) ? QString() : QStringLiteral("-")) + KeyOf(all[i], i);
    FItems << keys;
  }
  for (QAction* a : Commands(Window)) {
    auto* item = new QTreeWidgetItem(TreeShortcuts, {CaptionOf(a), a->shortcut().toString(QKeySequence::NativeText)});
    item->setData(0, Qt::UserRole, a->objectName());
    item->setData(1, Qt::UserRole, a->shortcut().toString(QKeySequence::PortableText));
  }
  TreeShortcuts->resizeColumnToContents(0);

  connect(ComboBoxToolbars, &QComboBox::currentIndexChanged, this, &TFormCustomizeToolbars::ShowToolbar);
  connect(ButtonUp, &QPushButton::clicked, this, [this] { MoveButton(-1); });
  connect(ButtonDown, &QPushButton::clicked, this, [this] { MoveButton(1); });
  connect(TreeShortcuts, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* Item) {
    const QSignalBlocker block(EditShortcut);
    EditShortcut->setKeySequence(
        Item ? QKeySequence::fromString(Item->data(1, Qt::UserRole).toString(), QKeySequence::PortableText)
             : QKeySequence());
  });
  connect(EditShortcut, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence& Keys) {
    if (QTreeWidgetItem* item = TreeShortcuts->currentItem()) {
      item->setData(1, Qt::UserRole, Keys.toString(QKeySequence::PortableText));
      item->setText(1, Keys.toString(QKeySequence::NativeText));
    }
  });
  connect(clear, &QPushButton::clicked, EditShortcut, &QKeySequenceEdit::clear);
  connect(ButtonOk, &QPushButton::clicked, this, &TFormCustomizeToolbars::ButtonOkClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  ShowToolbar(ComboBoxToolbars->currentIndex());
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
    for (int i = 0; i < all.size(); ++i)
      if (KeyOf(all[i], i) == key)
        caption = CaptionOf(all[i]);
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
  KeepToolbarList();
  for (int i = 0; i < FToolbars.size(); ++i)
    FStore.WriteString(ToolbarSection(FToolbars[i]), QStringLiteral("Items"), FItems[i].join(u'|'));
  for (int i = 0; i < TreeShortcuts->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = TreeShortcuts->topLevelItem(i);
    for (QAction* a : Commands(FWindow))
      if (a->objectName() == item->data(0, Qt::UserRole).toString()) {
        const QString keys = item->data(1, Qt::UserRole).toString();
        if (keys != a->shortcut().toString(QKeySequence::PortableText))
          FStore.WriteString(ShortcutsSection, a->objectName(), keys);
      }
  }
  ApplyToolbarCustomization(FWindow, FStore);
  accept();
}
