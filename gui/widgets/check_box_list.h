#pragma once
// A list of named check boxes (the file-list columns page, the export fields).

#include <QListWidget>

class TOrvlCsvExportCheckBoxes : public QListWidget {
  Q_OBJECT
public:
  explicit TOrvlCsvExportCheckBoxes(QWidget* Parent = nullptr);
  void AddEntry(const QString& Name, bool Checked);
  bool Checked(int Index) const;
  void SetChecked(int Index, bool Checked);
  QString Name(int Index) const;
  int EntryCount() const { return count(); }
};
