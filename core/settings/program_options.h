#pragma once
// The rules of the options dialog that need no window: what the dialog stores
// itself, the proxy port and password checks, the clean-up of the edited
// lists and colours, and the node table of the advanced options tree (which
// node edits which option, and how its radios map to values).

#include "core/settings/main_options.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TOrvOtionsRW;

// The values the options dialog keeps in the store itself, besides the main
// window's option fields.
struct TProgramOptionsExtra {
  QString CoverArtMask = QStringLiteral("folder");
  QString TextFileMask = QStringLiteral("Review");
  QStringList AllCDDBServers;
};
TProgramOptionsExtra LoadProgramOptionsExtra(TOrvOtionsRW& Store);
void SaveProgramOptionsExtra(TOrvOtionsRW& Store, const TProgramOptionsExtra& Extra);

// The four CDDB servers always offered.
QStringList BuiltInCddbServers();
// The server box's items: the stored items lower-cased (none when blank), then
// each built-in server not held yet (compared without regard to case).
QStringList CddbServerItems(const QStringList& Stored);

// The proxy port as typed: a whole number 1 to 65535, else nothing.
std::optional<int> ParseProxyPort(const QString& Text);
// The message shown for a refused port.
QString ProxyPortErrorText();
// Both password fields must hold the same text (letter case counts).
bool ProxyPasswordsMatch(const QString& Password, const QString& Confirm);
QString ProxyPasswordMismatchText();

// The replace pairs as the grid holds them (header excluded): pairs whose
// "before" text is empty are dropped; an empty "after" stays.
void CleanReplacePairs(QStringList& Before, QStringList& After);
// Keep-case entries blank after trimming are dropped.
QStringList CleanKeepCaseList(const QStringList& Entries);
// A list colour that is black (0) becomes its default.
void ReplaceBlackListColors(TMainFormOptions& O);
// The characters put back by "Restore Defaults" on the General page.
QString CapitalizeRestoreDefaultsText();

// ---- the advanced options tree ----

enum class TAdvNodeKind { Group, Check, Radio, Plain };

struct TAdvancedNode {
  const char* Name;   // the dialog's node field
  TAdvNodeKind Kind;
  int Parent;         // index into the table; -1 top level
  QString Text;
  bool* (*Flag)(TMainFormOptions&) = nullptr;   // check nodes
  int* (*Choice)(TMainFormOptions&) = nullptr;  // parents of radios
  int RadioValue = 0;                           // radio nodes
  int FallbackValue = 0;                        // parents of radios: a value no radio has shows this one
  bool RestoreDefault = false;                  // ticked by "Restore Defaults"
};

// The nodes in display order (texts translated at the call).
std::vector<TAdvancedNode> AdvancedOptionsNodes();
// Index of a node by its field name; -1 when there is none.
int AdvancedNodeIndex(const std::vector<TAdvancedNode>& Nodes, const char* Name);
// The tick of every node for the values of O (FillAdvancedOptionsTree).
std::vector<bool> AdvancedTicksFromOptions(const std::vector<TAdvancedNode>& Nodes, TMainFormOptions& O);
// The values from the ticks (ReadAdvancedOptionsTree).
void AdvancedTicksToOptions(const std::vector<TAdvancedNode>& Nodes, const std::vector<bool>& Ticks,
                            TMainFormOptions& O);
// The ticks of "Restore Defaults".
std::vector<bool> AdvancedDefaultTicks(const std::vector<TAdvancedNode>& Nodes);
