/*
 * Builds the ID3 synchronisation wizard from three radio groups, one of them checkable. It
 * restores their choices from ProgramSettings in the constructor and writes them back in the
 * destructor. Go shows an application-modal progress window, collects the options and calls Run
 * with a callback. The callback moves the bar, lets events through at the pace TPaintPace sets,
 * and asks for a stop once Stop, Esc or the wizard's own StopPressed is set. A std::exception from
 * Run leaves the wizard open with its message, while a normal return accepts it.
 */
#include "gui/tools/id3_sync_wizard.h"

#include "gui/common/window_placement.h"
#include "core/settings/settings_store.h"
#include "gui/common/batch_ui.h"
#include "gui/common/message_box.h"
#include "gui/common/window_help.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString Section = QStringLiteral("FormId3TagWizard");

QGroupBox* RadioBox(QWidget* Parent, const QString& Caption, const QStringList& Items, QButtonGroup*& Group,
                    int Columns = 1)
{
  auto* box = new QGroupBox(Caption, Parent);
  auto* grid = new QGridLayout(box);
  Group = new QButtonGroup(box);
  // Column by column, as the program's other radio groups run.
  const int columns = std::max(1, Columns);
  const int rows = (int(Items.size()) + columns - 1) / columns;
  for (int i = 0; i < Items.size(); ++i) {
    auto* b = new QRadioButton(Items[i], box);
    // Button ids are the item indexes, which checkedId returns and the settings store.
    Group->addButton(b, i);
    grid->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
  }
  return box;
}

void Check(QButtonGroup* Group, int Index)
{
  // An index with no button, such as the -1 stored when nothing was checked, checks button 0
  // instead; an empty group stays unchecked.
  if (QAbstractButton* b = Group->button(Index))
    b->setChecked(true);
  else if (QAbstractButton* first = Group->button(0))
    first->setChecked(true);
}
} // namespace

TFormWizardProgress::TFormWizardProgress(QWidget* Owner) : QDialog(Owner)
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormWizardProgress"));
  setWindowTitle(tr("Working. Please Wait..."));
  setProperty(HelpContextProperty, NoHelpContext); // F1 here is swallowed
  ProgressBar = new QProgressBar(this);
  // The maximum is set for each run in ButtonGoClick.
  ProgressBar->setMinimum(0);
  ButtonStop = new QPushButton(tr("&Stop"), this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ProgressBar);
  layout->addWidget(ButtonStop, 0, Qt::AlignRight);
  // Stop only sets the flag; the walk sees it at its next progress call.
  connect(ButtonStop, &QPushButton::clicked, this, [this] { StopPressed = true; });
}

// Esc sets the same flag instead of closing, so the window stays up until the walk ends.
void TFormWizardProgress::reject() { StopPressed = true; }

TFormId3TagWizard::TFormId3TagWizard(QWidget* Owner) : QDialog(Owner)
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormId3TagWizard"));
  setWindowTitle(tr("Mp3 Tags Synchronization Wizard"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(tr("Wizard Options"), this);
  QFont f = title->font();
  f.setBold(true);
  title->setFont(f);
  layout->addWidget(title);
  layout->addWidget(new QLabel(
      tr("This wizard update tag information in all selected files.\r\nChoose wizard options and press \"Go\"..."),
      this));
  layout->addWidget(RadioBox(this, tr("Wizard mode"),
                             {tr("Copy info from ID3v1 to ID3v2 tags"), tr("Copy info from ID3v2 to ID3v1 tags")},
                             ComboBoxMode));
  layout->addWidget(RadioBox(this, tr("If tag already exists"),
                             {tr("Don't write tag"), tr("Overwrite only blank fields"), tr("Overwrite all fields")},
                             ComboBoxIfTagExists));
  // The caption and items are the main window's case group's (SetCaseGroup);
  // these stand in without one.
  RadioGroupCase = RadioBox(this, tr("Case:"),
                            {tr("lower"), tr("UPPER"), tr("Capitalize First Letter"), tr("Capitalize first word")},
                            RadioGroupCaseItems, 2);
  // The group's own check switches case conversion on; ButtonGoClick passes -1 as the case index
  // while it is off.
  RadioGroupCase->setCheckable(true);
  layout->addWidget(RadioGroupCase);
  ButtonHelp = new QPushButton(tr("&Help"), this);
  ButtonHelp->setObjectName(QStringLiteral("ButtonHelp")); // F1 presses it
  ButtonHelp->setAutoDefault(false);
  ButtonGo = new QPushButton(tr("&Go"), this);
  ButtonGo->setDefault(true);
  ButtonCancel = new QPushButton(tr("&Cancel"), this);
  ButtonCancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ButtonHelp);
  buttons->addStretch();
  buttons->addWidget(ButtonGo);
  buttons->addWidget(ButtonCancel);
  layout->addLayout(buttons);
  connect(ButtonHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(WindowClassHelpContext("TFormId3TagWizard")); });
  connect(ButtonGo, &QPushButton::clicked, this, &TFormId3TagWizard::ButtonGoClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

  // Defaults when nothing is stored are the third item of the if-exists and case groups and the
  // first mode.
  Check(ComboBoxIfTagExists, ProgramSettings.ReadInteger(Section, QStringLiteral("IfTagExistsItemIndex"), 2));
  Check(RadioGroupCaseItems, ProgramSettings.ReadInteger(Section, QStringLiteral("CaseItemIndex"), 2));
  Check(ComboBoxMode, ProgramSettings.ReadInteger(Section, QStringLiteral("ModeItemIndex"), 0));
  RadioGroupCase->setChecked(ProgramSettings.ReadBool(Section, QStringLiteral("CaseChecked"), false));
  KeepContentsWhole(this); // the caption too
}

void TFormId3TagWizard::SetCaseGroup(const QString& Caption, const QStringList& Items)
{
  // An empty caption keeps the present title. Items beyond the four buttons are ignored, and fewer
  // items leave the remaining texts as they are.
  if (!Caption.isEmpty())
    RadioGroupCase->setTitle(Caption);
  for (int i = 0; i < Items.size(); ++i)
    if (QAbstractButton* b = RadioGroupCaseItems->button(i))
      b->setText(Items[i]);
}

TFormId3TagWizard::~TFormId3TagWizard()
{
  // checkedId gives -1 when nothing is checked; Check turns that back into the first item on the
  // next open.
  ProgramSettings.WriteInteger(Section, QStringLiteral("IfTagExistsItemIndex"), ComboBoxIfTagExists->checkedId());
  ProgramSettings.WriteInteger(Section, QStringLiteral("CaseItemIndex"), RadioGroupCaseItems->checkedId());
  ProgramSettings.WriteInteger(Section, QStringLiteral("ModeItemIndex"), ComboBoxMode->checkedId());
  ProgramSettings.WriteBool(Section, QStringLiteral("CaseChecked"), RadioGroupCase->isChecked());
}

void TFormId3TagWizard::ButtonGoClick()
{
  TFormWizardProgress progress(this);
  // FProgress points at the stack window only while Go runs; the scope guard clears it on every
  // way out, including a return or a thrown exception.
  FProgress = &progress;
  const auto forget = qScopeGuard([this] { FProgress = nullptr; });
  StopPressed = false;
  // The maximum is at least 1, since a range of 0 to 0 turns a QProgressBar into a busy indicator.
  progress.ProgressBar->setMaximum(qMax(1, FilesCount));
  // Only the progress window takes input while the walk runs.
  progress.setWindowModality(Qt::ApplicationModal);
  progress.show();
  TId3SyncOptions o;
  o.IfTagExists = ComboBoxIfTagExists->checkedId();
  o.CaseIndex = RadioGroupCase->isChecked() ? RadioGroupCaseItems->checkedId() : -1;
  // The progress window paints and takes Stop at the loops' pace, not after every file.
  TPaintPace pace;
  try {
    if (Run)
      Run(ComboBoxMode->checkedId(), o, [&](int N) {
        progress.ProgressBar->setValue(N);
        // Events, and with them Stop and Esc, are handled only when the pace is due, so a stop may
        // be seen a few files late.
        if (pace.Due())
          QApplication::processEvents();
        // The wizard's flag is sticky: once set, every later call returns false.
        StopPressed = StopPressed || progress.StopPressed;
        return !StopPressed;
      });
  } catch (const std::exception& e) {
    // The walk has ended as after Stop; the wizard stays open with the error.
    progress.hide();
    OrvlMessageDlg(QString::fromUtf8(e.what()), mtError, mbOK);
    return;
  }
  // A walk ended by Stop also returns normally and closes the wizard here.
  accept();
}
