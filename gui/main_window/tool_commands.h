#pragma once
// The main window's batch tag tools (Tools menu): track and episode numbers,
// artist-name forms, field swaps, blank trimming, copying or swapping any two
// fields, the MP3 tags synchronisation wizard and the genre list editor. Each
// runs over the selected files in the batch frame of the tag commands.

#include "core/tools/batch_tools.h"

#include <QObject>

class QAction;
class QComboBox;
class QMenu;
class QWidget;
class TMusicFilesList;
struct TMainFormOptions;

class TToolCommands : public QObject {
  Q_OBJECT
public:
  // Frame: the tag commands' batch frame (busy state, progress, questions);
  // GenreCombo: the tag panel's genre box (refilled by the genre editor).
  TToolCommands(QWidget* Window, TMusicFilesList* List, TBatchFrame& Frame, TMainFormOptions* Options,
                QComboBox* GenreCombo);

  TBatchTools& Tools() { return FTools; }

  QMenu* ToolsMenu;
  QAction* actTools_FormatTrackTo_x;
  QAction* actTools_FormatTrackTo_0x;
  QAction* actTools_FormatTrackTo_00x;
  QAction* actTools_FormatTrackTo_xx_xx;
  QAction* actTools_FormatTrackTo_xx;
  QAction* actTools_AutoFillTrack;
  QAction* actTools_AutoFillEpisode;
  QAction* actTools_FormatTheArtistToArtistThe;
  QAction* actTools_FormatArtistTheToTheArtist;
  QAction* actTools_RemoveLeadingThe;
  QAction* actTools_FormatArtistFromNameSurname;
  QAction* actTools_FormatArtistFromSurnameName;
  QAction* actToolsSwap_Art_Tit;
  QAction* actToolsSwap_Art_Alb;
  QAction* actToolsSwap_Alb_Tit;
  QAction* actToolsSwap_Advanced;
  QAction* actTools_CopyFieldToAnother;
  QAction* actTools_RemoveSpaces;
  QAction* actTools_RemoveAllSpaces;
  QAction* actTools_Mp3TagsSynch;
  QAction* actOptions_GenreListEditor;

  void FormatTrack(TTrackFormat Format, QAction* Sender);
  void actTools_AutoFillTrackExecute();
  void actTools_AutoFillEpisodeExecute();
  // Copy (true) or swap (false) of two chosen fields.
  void CopyFieldDialog(bool CopyFieldsFlag);
  void actTools_Mp3TagsSynchExecute();
  void actOptions_GenreListEditorExecute();
  void UpdateActions();

private:
  // The auto-fill question; the start value, or 0 when not answered Yes.
  int AskAutoFill(const QString& Caption, const QString& Question, bool* UseXxXx);

  QWidget* FWindow;
  TMusicFilesList* FList;
  TBatchFrame& FFrame;
  TMainFormOptions* FOptions;
  QComboBox* FGenreCombo;
  TBatchTools FTools;
};
