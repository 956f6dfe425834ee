#pragma once
// Rename actions: named presets of a file-name mask and a folder-name mask,
// each with its own switch, and a replace-spaces choice, stored in the
// settings one section per action ("RenameActions\0000", …).

#include <QList>
#include <QString>

class TOrvOtionsRW;

struct TLYAction {
  QString FActionName;
  bool FFileNameMaskBool = false;
  QString FFileNameMask;
  bool FFolderNameMaskBool = false;
  QString FFolderNameMask;
  bool FReplaceSpacesWithUnderscores = false;
  bool operator==(const TLYAction&) const = default;
};

class TLYActionsList {
public:
  QList<TLYAction> List;

  // Reads the stored actions (up to the first index without a name); with
  // none stored, the list holds the example action.
  void LoadActions(TOrvOtionsRW& Settings);
  // Removes the stored sections, then writes the list at indexes 0, 1, ….
  void SaveActions(TOrvOtionsRW& Settings) const;
  int AddAction(const QString& AActionName, const QString& AFileNameMask, const QString& AFolderNameMask,
                bool AFileNameMaskBool, bool AFolderNameMaskBool, bool AReplaceSpacesWithUnderscores);
  // Names are compared without regard to case; Except is an index to leave out.
  bool ActionNameExists(const QString& Name, int Except = -1) const;
  // "New Action", or "New Action (n)" with the first free n.
  QString NewActionName() const;
};

// The settings section of the action at Index: "RenameActions\" and four
// upper-case hexadecimal digits.
QString RenameActionSection(int Index);

// A mask as an action uses it: trimmed, without "\", "/" and ":", so an
// action renames files and folders in place only.
QString ActionMask(const QString& Mask);
