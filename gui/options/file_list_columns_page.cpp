// The File List Columns page: a tick per column of the file list from the
// second column on; ticked columns show after OK.

#include "gui/options/options_page.h"
#include "gui/filelist/file_list_columns_box.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

class TFileListColumnsPage : public TOptionsPage {
  // The context its texts are listed under for translation (tr() of its own).
  Q_DECLARE_TR_FUNCTIONS(TFileListColumnsPage)

public:
  explicit TFileListColumnsPage(QWidget* Parent) : TOptionsPage(Parent)
  {
    auto* lay = new QVBoxLayout(this);
    auto* label = new QLabel(tr("Check columns that you would like visible in program file list."), this);
    label->setObjectName(QStringLiteral("LabelColumns"));
    label->setWordWrap(true);
    ListFileListColumns = new TFileListColumnsBox(1, this);
    ListFileListColumns->setObjectName(QStringLiteral("ListFileListColumns"));
    lay->addWidget(label);
    lay->addWidget(ListFileListColumns, 1);
  }

  void LoadPage(TOptionsEditState& S) override { ListFileListColumns->Load(S.ColumnCaptions, S.ColumnVisible); }
  bool SavePage(TOptionsEditState& S) override
  {
    S.ColumnVisible = ListFileListColumns->Chosen(S.ColumnCaptions, S.ColumnVisible);
    return true;
  }

private:
  TFileListColumnsBox* ListFileListColumns;
};

} // namespace

TOptionsPage* MakeFileListColumnsPage(QWidget* Parent) { return new TFileListColumnsPage(Parent); }
