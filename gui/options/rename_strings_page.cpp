// The File Rename Strings page: the word replacements and the words whose case
// is always kept.

#include "gui/options/options_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Returns an empty string for a cell that never got an item, such as the cells of a row made by
// Add, so reading such a row dereferences no null item.
QString CellText(const QTableWidget* G, int Row, int Col)
{
  const QTableWidgetItem* i = G->item(Row, Col);
  return i ? i->text() : QString();
}

// Edits two lists in S.O.WriteOptions: the Before/After replacement pairs in a two-column grid and
// the keep-case words in a one-column grid. After LoadPage, neither grid drops below one row,
// since load, Delete Row and Clear All all keep at least one.
class TRenameStringsPage : public TOptionsPage {
  // The context its texts are listed under for translation (tr() of its own).
  Q_DECLARE_TR_FUNCTIONS(TRenameStringsPage)

public:
  explicit TRenameStringsPage(QWidget* Parent) : TOptionsPage(Parent)
  {
    auto* lay = new QVBoxLayout(this);
    auto* repl = new QGroupBox(tr("Words replacements"), this);
    auto* rl = new QGridLayout(repl);
    StringGridReplStrBefore = new QTableWidget(0, 2, repl);
    StringGridReplStrBefore->setObjectName(QStringLiteral("StringGridReplStrBefore"));
    StringGridReplStrBefore->setHorizontalHeaderLabels({tr("Before"), tr("After")});
    StringGridReplStrBefore->verticalHeader()->hide();
    rl->addWidget(StringGridReplStrBefore, 0, 0, 4, 1);
    Buttons(repl, rl, StringGridReplStrBefore, "ButtonWordsRepl");
    lay->addWidget(repl);

    auto* keep = new QGroupBox(tr("Always keep case of these words"), this);
    auto* kl = new QGridLayout(keep);
    StringGridKeepStrCase = new QTableWidget(0, 1, keep);
    StringGridKeepStrCase->setObjectName(QStringLiteral("StringGridKeepStrCase"));
    StringGridKeepStrCase->horizontalHeader()->hide();
    StringGridKeepStrCase->horizontalHeader()->setStretchLastSection(true);
    StringGridKeepStrCase->verticalHeader()->hide();
    kl->addWidget(StringGridKeepStrCase, 0, 0, 4, 1);
    Buttons(keep, kl, StringGridKeepStrCase, "ButtonKeepCase");
    lay->addWidget(keep);
  }

  // Adds Add, Delete Row and Clear All in column 1 beside grid G, with object names built from
  // Prefix: "ButtonWordsRepl" gives ButtonWordsReplAdd, ButtonWordsReplDeleteRow and
  // ButtonWordsReplClearAll. The lambdas capture G, so both groups share this code.
  void Buttons(QWidget* P, QGridLayout* L, QTableWidget* G, const char* Prefix)
  {
    const QString p = QString::fromLatin1(Prefix);
    auto* add = new QPushButton(tr("Add..."), P);
    add->setObjectName(p + QStringLiteral("Add"));
    auto* del = new QPushButton(tr("Delete Row"), P);
    del->setObjectName(p + QStringLiteral("DeleteRow"));
    auto* clear = new QPushButton(tr("Clear All"), P);
    clear->setObjectName(p + QStringLiteral("ClearAll"));
    L->addWidget(add, 0, 1);
    L->addWidget(del, 1, 1);
    L->addWidget(clear, 2, 1);
    connect(add, &QPushButton::clicked, this, [G] { G->setRowCount(G->rowCount() + 1); });
    connect(del, &QPushButton::clicked, this, [G] {
      // With one row (or none) left, the row is blanked instead of removed so the grid never
      // empties; otherwise the current row goes, or row 0 when no row is current and currentRow
      // returns -1.
      if (G->rowCount() < 2) {
        G->clearContents();
        G->setRowCount(1);
      } else {
        G->removeRow(qMax(0, G->currentRow()));
      }
    });
    connect(clear, &QPushButton::clicked, this, [G] {
      G->clearContents();
      G->setRowCount(1);
    });
  }

  void LoadPage(TOptionsEditState& S) override
  {
    const TWriteTagsOptions& w = S.O.WriteOptions;
    // Entries beyond the shorter of the two lists are not loaded; for example 3 Before words and 2
    // After words give 2 rows.
    const int pairs = int(qMin(w.ReplStrBefore.size(), w.ReplStrAfter.size()));
    StringGridReplStrBefore->setRowCount(qMax(1, pairs));
    for (int i = 0; i < pairs; ++i) {
      StringGridReplStrBefore->setItem(i, 0, new QTableWidgetItem(w.ReplStrBefore.at(i)));
      StringGridReplStrBefore->setItem(i, 1, new QTableWidgetItem(w.ReplStrAfter.at(i)));
    }
    StringGridKeepStrCase->setRowCount(qMax(1, int(w.KeepStrCase.size())));
    for (int i = 0; i < w.KeepStrCase.size(); ++i)
      StringGridKeepStrCase->setItem(i, 0, new QTableWidgetItem(w.KeepStrCase.at(i)));
  }

  bool SavePage(TOptionsEditState& S) override
  {
    TWriteTagsOptions& w = S.O.WriteOptions;
    w.ReplStrBefore.clear();
    w.ReplStrAfter.clear();
    // Every row, blank ones included, is appended to both lists in step before CleanReplacePairs
    // gets them, so the two lists have the same length when it runs.
    for (int r = 0; r < StringGridReplStrBefore->rowCount(); ++r) {
      w.ReplStrBefore << CellText(StringGridReplStrBefore, r, 0);
      w.ReplStrAfter << CellText(StringGridReplStrBefore, r, 1);
    }
    CleanReplacePairs(w.ReplStrBefore, w.ReplStrAfter);
    QStringList keep;
    for (int r = 0; r < StringGridKeepStrCase->rowCount(); ++r)
      keep << CellText(StringGridKeepStrCase, r, 0);
    w.KeepStrCase = CleanKeepCaseList(keep);
    return true;
  }

private:
  QTableWidget* StringGridReplStrBefore;
  QTableWidget* StringGridKeepStrCase;
};

} // namespace

TOptionsPage* MakeRenameStringsPage(QWidget* Parent) { return new TRenameStringsPage(Parent); }
