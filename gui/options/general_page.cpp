// The General page: system options, the capitalize characters, the interface
// font and the start folder.

#include "core/online/service_addresses.h"
#include "gui/options/options_page.h"
#include "gui/widgets/font_combo.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Builds its controls once in the constructor; LoadPage copies the edited option values into them
// and SavePage copies them back, so a new control needs a line in each of the two methods.
class TGeneralPage : public TOptionsPage {
  // The context its texts are listed under for translation (tr() of its own).
  Q_DECLARE_TR_FUNCTIONS(TGeneralPage)

public:
  explicit TGeneralPage(QWidget* Parent) : TOptionsPage(Parent)
  {
    auto* lay = new QVBoxLayout(this);
    auto* sys = new QGroupBox(tr("System options"), this);
    auto* sl = new QVBoxLayout(sys);
    // Makes a checkbox inside the System options group, gives it an object name by which findChild
    // can reach it, and appends it to the group's vertical layout, so the boxes appear in the
    // order of these calls.
    const auto box = [&](const char* Name, const QString& Caption) {
      auto* b = new QCheckBox(Caption, sys);
      b->setObjectName(QString::fromLatin1(Name));
      sl->addWidget(b);
      return b;
    };
    CheckBoxIntegrateIntoShell = box("CheckBoxIntegrateIntoShell", tr("Integrate Lyrano into shell"));
    CheckBoxDontCloseTagEditOnError =
        box("CheckBoxDontCloseTagEditOnError", tr("Don't close tag editor window on error"));
    CheckBoxDontChangeTimestamp =
        box("CheckBoxDontChangeTimestamp", tr("Don't change file timestamp on saving tags"));
    CheckBoxDontRenameFileIfFileAlreadyExists = box("CheckBoxDontRenameFileIfFileAlreadyExists",
                                                    tr("Don't rename file if file with this name already exists"));
    CheckBoxAutoCheckFroUpdates = box("CheckBoxAutoCheckFroUpdates", tr("Check for Lyrano updates automatically "));
    CheckBoxAutoCheckForBetas = box("CheckBoxAutoCheckForBetas", tr("Also check for beta versions"));
    // Keeps the betas box usable only while the updates box is ticked, for as long as the page is
    // open.
    connect(CheckBoxAutoCheckFroUpdates, &QCheckBox::toggled, CheckBoxAutoCheckForBetas, &QWidget::setEnabled);
    // A build that names no version file has no update check to switch (its
    // Help menu has no command for it either).
    const bool updateCheck = !UpdateVersionFileUrl().isEmpty();
    CheckBoxAutoCheckFroUpdates->setVisible(updateCheck);
    CheckBoxAutoCheckForBetas->setVisible(updateCheck);
    // The capitalize row and the font row share one form layout nested in the group, placed after
    // the update boxes and before the font-size box.
    auto* form = new QFormLayout;
    auto* cap = new QHBoxLayout;
    EditCapitalizeOptions = new QLineEdit(sys);
    EditCapitalizeOptions->setObjectName(QStringLiteral("EditCapitalizeOptions"));
    auto* restore = new QPushButton(tr("Restore Defaults"), sys);
    restore->setObjectName(QStringLiteral("ButtonCapitalizeRestoreDefaults"));
    // Only fills the edit; nothing reaches the options until SavePage runs on OK, so Cancel
    // discards the restored text.
    connect(restore, &QPushButton::clicked, this,
            [this] { EditCapitalizeOptions->setText(CapitalizeRestoreDefaultsText()); });
    cap->addWidget(EditCapitalizeOptions);
    cap->addWidget(restore);
    form->addRow(tr("Capitalize options:"), cap);
    FontComboInterfaceFont = new TOrvlFontCombo(sys);
    FontComboInterfaceFont->setObjectName(QStringLiteral("FontComboInterfaceFont"));
    form->addRow(tr("Interface font:"), FontComboInterfaceFont);
    sl->addLayout(form);
    // Made with the same helper, but added after the form layout, so it shows below the interface
    // font row.
    CheckBoxOverrideOSFontSize = box("CheckBoxOverrideOSFontSize", tr("Override OS font size"));
    lay->addWidget(sys);

    auto* start = new QGroupBox(tr("Default start folder"), this);
    auto* st = new QVBoxLayout(start);
    RadioButtonSaveFolder = new QRadioButton(tr("Folder from previous session"), start);
    RadioButtonSaveFolder->setObjectName(QStringLiteral("RadioButtonSaveFolder"));
    RadioButtonSpecificFolder = new QRadioButton(tr("Specific folder:"), start);
    RadioButtonSpecificFolder->setObjectName(QStringLiteral("RadioButtonSpecificFolder"));
    ButtonedEditSpecificFolder = new QLineEdit(start);
    ButtonedEditSpecificFolder->setObjectName(QStringLiteral("ButtonedEditSpecificFolder"));
    // Read-only, so the folder changes only through the browse action or LoadPage.
    ButtonedEditSpecificFolder->setReadOnly(true);
    QAction* browse = ButtonedEditSpecificFolder->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                                           QLineEdit::TrailingPosition);
    connect(browse, &QAction::triggered, this, [this] {
      // The dialog opens at the folder already shown; a cancelled dialog returns an empty string,
      // which leaves the edit unchanged.
      const QString d = QFileDialog::getExistingDirectory(this, tr("Select a folder:"),
                                                          ButtonedEditSpecificFolder->text());
      if (!d.isEmpty())
        ButtonedEditSpecificFolder->setText(d);
    });
    // Only the specific-folder radio drives the edit; both radios have the same parent group box,
    // so Qt's default auto-exclusivity keeps just one of them checked.
    connect(RadioButtonSpecificFolder, &QRadioButton::toggled, ButtonedEditSpecificFolder, &QWidget::setEnabled);
    st->addWidget(RadioButtonSaveFolder);
    st->addWidget(RadioButtonSpecificFolder);
    st->addWidget(ButtonedEditSpecificFolder);
    lay->addWidget(start);
    lay->addStretch();
  }

  void LoadPage(TOptionsEditState& S) override
  {
    const TMainFormOptions& o = S.O;
    // In a portable run the shell box is forced off, disabled and given a note in its caption;
    // ShowShellExt is not read, and SavePage does not write it back.
    if (S.Portable) {
      CheckBoxIntegrateIntoShell->setChecked(false);
      CheckBoxIntegrateIntoShell->setEnabled(false);
      CheckBoxIntegrateIntoShell->setText(CheckBoxIntegrateIntoShell->text() +
                                          tr(" /Don't work in portable version!"));
    } else {
      CheckBoxIntegrateIntoShell->setChecked(o.ShowShellExt);
    }
    CheckBoxDontCloseTagEditOnError->setChecked(o.DontCloseTagEdOnErr);
    CheckBoxDontChangeTimestamp->setChecked(o.WriteOptions.DontChangeFileTime);
    CheckBoxDontRenameFileIfFileAlreadyExists->setChecked(o.DontRenameFileIfFileWithThisNameExists);
    CheckBoxAutoCheckFroUpdates->setChecked(o.AutoCheckForUpdates);
    CheckBoxAutoCheckForBetas->setChecked(o.AutoCheckForUpdatesBetas);
    // Set directly because setChecked emits toggled only when the state changes, so the
    // constructor's connection may not run for the loaded value.
    CheckBoxAutoCheckForBetas->setEnabled(o.AutoCheckForUpdates);
    EditCapitalizeOptions->setText(o.WriteOptions.CapitalizeConfiguration);
    FontComboInterfaceFont->SetSelectedFontName(o.CurrentApplicationFontName);
    CheckBoxOverrideOSFontSize->setChecked(o.OverrideOSFontSize);
    // Both radios are set explicitly, and the folder edit's enabled state is set below for the
    // same reason as the betas box.
    RadioButtonSpecificFolder->setChecked(o.UseSpecificStartFolder);
    RadioButtonSaveFolder->setChecked(!o.UseSpecificStartFolder);
    ButtonedEditSpecificFolder->setText(o.SpecificStartFolder);
    ButtonedEditSpecificFolder->setEnabled(o.UseSpecificStartFolder);
  }

  // Refuses no value, so it always returns true and the dialog goes on to the next page.
  bool SavePage(TOptionsEditState& S) override
  {
    TMainFormOptions& o = S.O;
    // In portable mode the box is always off and disabled, so its state would not be the user's
    // choice; the dialog also restores ShowShellExt itself for portable runs.
    if (!S.Portable)
      o.ShowShellExt = CheckBoxIntegrateIntoShell->isChecked();
    o.DontCloseTagEdOnErr = CheckBoxDontCloseTagEditOnError->isChecked();
    o.WriteOptions.DontChangeFileTime = CheckBoxDontChangeTimestamp->isChecked();
    o.DontRenameFileIfFileWithThisNameExists = CheckBoxDontRenameFileIfFileAlreadyExists->isChecked();
    o.AutoCheckForUpdates = CheckBoxAutoCheckFroUpdates->isChecked();
    o.AutoCheckForUpdatesBetas = CheckBoxAutoCheckForBetas->isChecked();
    o.WriteOptions.CapitalizeConfiguration = EditCapitalizeOptions->text();
    // A stored font no longer installed shows no choice; it is kept until the
    // user chooses another.
    if (!FontComboInterfaceFont->SelectedFontName().isEmpty())
      o.CurrentApplicationFontName = FontComboInterfaceFont->SelectedFontName();
    o.OverrideOSFontSize = CheckBoxOverrideOSFontSize->isChecked();
    // Only the specific radio is read; the previous-session choice is its negation. The folder
    // text is stored either way, so it is still there if the user switches back.
    o.UseSpecificStartFolder = RadioButtonSpecificFolder->isChecked();
    o.SpecificStartFolder = ButtonedEditSpecificFolder->text();
    return true;
  }

private:
  QCheckBox* CheckBoxIntegrateIntoShell;
  QCheckBox* CheckBoxDontCloseTagEditOnError;
  QCheckBox* CheckBoxDontChangeTimestamp;
  QCheckBox* CheckBoxDontRenameFileIfFileAlreadyExists;
  QCheckBox* CheckBoxAutoCheckFroUpdates;
  QCheckBox* CheckBoxAutoCheckForBetas;
  QLineEdit* EditCapitalizeOptions;
  TOrvlFontCombo* FontComboInterfaceFont;
  QCheckBox* CheckBoxOverrideOSFontSize;
  QRadioButton* RadioButtonSaveFolder;
  QRadioButton* RadioButtonSpecificFolder;
  QLineEdit* ButtonedEditSpecificFolder;
};

} // namespace

// The page is created with Parent, which owns it by Qt's parent-child rule; the dialog passes its
// tab widget.
TOptionsPage* MakeGeneralPage(QWidget* Parent) { return new TGeneralPage(Parent); }
