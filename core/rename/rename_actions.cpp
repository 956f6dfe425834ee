/*
 * Keeps the list of rename actions and moves it to and from a settings store, one section per
 * action. LoadActions reads sections 0, 1, 2, … until one lacks an ActionName value, so stored
 * indexes must run without a gap. SaveActions first deletes the sections it can find the same way
 * and then writes the list from index 0, so a list shorter than the stored one leaves no older
 * action to be read back. NewActionName and ActionNameExists give the actions dialog names that
 * differ without regard to case.
 */
#include "core/rename/rename_actions.h"

#include "core/settings/settings_store.h"

#include <QCoreApplication>

namespace {

// The names it gives new actions are shown in the actions dialog.
struct TTexts {
  Q_DECLARE_TR_FUNCTIONS(TFormActions)
};
const QString ActionName = QStringLiteral("ActionName");
}

QString RenameActionSection(int Index)
{
  // Base 16 gives lower-case digits, hence toUpper: index 10 becomes "RenameActions\000A".
  return QStringLiteral("RenameActions\\") + QStringLiteral("%1").arg(Index, 4, 16, QChar(u'0')).toUpper();
}

QString ActionMask(const QString& Mask)
{
  QString r = Mask.trimmed();
  r.remove(u'\\');
  r.remove(u'/');
  r.remove(u':');
  return r;
}

void TLYActionsList::LoadActions(TOrvOtionsRW& Settings)
{
  List.clear();
  // The loop ends at the first index without a name; later sections are not read.
  for (int i = 0;; ++i) {
    const QString section = RenameActionSection(i);
    if (!Settings.ValueExists(section, ActionName))
      break;
    AddAction(Settings.ReadString(section, ActionName, QString()),
              Settings.ReadString(section, QStringLiteral("FileNameMask"), QString()),
              Settings.ReadString(section, QStringLiteral("FolderNameMask"), QString()),
              Settings.ReadBool(section, QStringLiteral("FileNameMaskBool"), false),
              Settings.ReadBool(section, QStringLiteral("FolderNameMaskBool"), false),
              Settings.ReadBool(section, QStringLiteral("ReplaceSpacesWithUnderscores"), false));
  }
  // The example action renames files by "%6 %2" and folders by "%1 - %3", with both switches on.
  if (List.isEmpty())
    AddAction(TTexts::tr("Example Action"), QStringLiteral("%6 %2"), QStringLiteral("%1 - %3"), true, true, false);
}

void TLYActionsList::SaveActions(TOrvOtionsRW& Settings) const
{
  // Deletion stops at the first missing index, the same rule LoadActions uses.
  for (int i = 0; Settings.ValueExists(RenameActionSection(i), ActionName); ++i)
    Settings.DeleteKey(RenameActionSection(i));
  for (int i = 0; i < List.size(); ++i) {
    const TLYAction& a = List[i];
    const QString section = RenameActionSection(i);
    Settings.WriteString(section, ActionName, a.FActionName);
    Settings.WriteString(section, QStringLiteral("FileNameMask"), a.FFileNameMask);
    Settings.WriteString(section, QStringLiteral("FolderNameMask"), a.FFolderNameMask);
    Settings.WriteBool(section, QStringLiteral("FileNameMaskBool"), a.FFileNameMaskBool);
    Settings.WriteBool(section, QStringLiteral("FolderNameMaskBool"), a.FFolderNameMaskBool);
    Settings.WriteBool(section, QStringLiteral("ReplaceSpacesWithUnderscores"), a.FReplaceSpacesWithUnderscores);
  }
}

int TLYActionsList::AddAction(const QString& AActionName, const QString& AFileNameMask, const QString& AFolderNameMask,
                              bool AFileNameMaskBool, bool AFolderNameMaskBool, bool AReplaceSpacesWithUnderscores)
{
  // The braces follow TLYAction's field order (name, file switch, file mask, folder switch, folder
  // mask, spaces), not the parameter order.
  List.append({AActionName, AFileNameMaskBool, AFileNameMask, AFolderNameMaskBool, AFolderNameMask,
               AReplaceSpacesWithUnderscores});
  return int(List.size()) - 1;
}

bool TLYActionsList::ActionNameExists(const QString& Name, int Except) const
{
  for (int i = 0; i < List.size(); ++i)
    if (i != Except && List[i].FActionName.compare(Name, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

QString TLYActionsList::NewActionName() const
{
  QString name = TTexts::tr("New Action");
  // With "New Action" and "New Action (1)" taken, the loop returns "New Action (2)".
  for (int n = 1; ActionNameExists(name); ++n)
    name = TTexts::tr("New Action (%1)").arg(n);
  return name;
}
