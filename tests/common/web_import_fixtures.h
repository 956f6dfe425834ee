#pragma once
// The web import window worked as its user works it while the command that
// opened it (F10 or its menu item) runs modally: a source's search, a click
// on the first album found, Load Album, and the album information window that
// comes up. A TModalAnswerer given AnswerWebImport answers the window.

#include "tests/core/online/online_test_util.h"

#include "gui/online/album_information_window.h"
#include "gui/online/web_import_window.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace lytest {

// The windows, as long as they live.
using TImportWindow = QPointer<TFormWebImport>;
using TAlbumWindow = QPointer<TFormWebAlbumInformation>;
// What a test does with the web import window once it stands.
using TWebImportDrive = std::function<void(const TImportWindow& Import)>;
// What a test does with the album information window once it shows.
using TAlbumWindowUse = std::function<void(const TImportWindow& Import, const TAlbumWindow& Album)>;

// The answer, for a TModalAnswerer, to the windows the command brings up:
// with Boxes, a message box is accepted and its text noted there (without,
// boxes are left alone); the web import window is handed to Drive once it
// stands, the first time it comes up (it is the top window again after each
// box it shows, and then left alone).
inline std::function<bool(QWidget*)> AnswerWebImport(QStringList* Boxes, TWebImportDrive Drive)
{
  return [Boxes, Drive = std::move(Drive), opened = false](QWidget* W) mutable {
    if (Boxes) {
      if (auto* box = qobject_cast<QMessageBox*>(W)) {
        *Boxes << box->text();
        box->accept();
        return true;
      }
    }
    auto* w = qobject_cast<TFormWebImport*>(W);
    if (!w || std::exchange(opened, true))
      return w != nullptr;
    TImportWindow p(w);
    QTimer::singleShot(0, w, [Drive, p] { Drive(p); });
    return true;
  };
}

// Waits until the window's search is over with an album found, and clicks the
// first album; where none was found, says so and cancels the window.
inline bool ChooseFirstAlbum(const TImportWindow& Import)
{
  WaitUntil([&] { return !Import || (Import->ButtonSearch->isEnabled() && Import->TreeAlbums->topLevelItem(0)); });
  if (!Import || !Import->TreeAlbums->topLevelItem(0)) {
    ADD_FAILURE() << "no album found";
    if (Import)
      Import->ButtonCancel->click();
    return false;
  }
  QTreeWidget* albums = Import->TreeAlbums;
  QTest::mouseClick(albums->viewport(), Qt::LeftButton, {}, albums->visualItemRect(albums->topLevelItem(0)).center());
  return true;
}

// A drive for AnswerWebImport: the source button Source clicked (its search
// starts at once), the first album found chosen and Load Album clicked; Use
// gets the album information window once it shows. What is still open after
// Use is closed (the album window, then the import window).
inline TWebImportDrive LoadFirstAlbum(int Source, TAlbumWindowUse Use)
{
  return [Source, Use = std::move(Use)](const TImportWindow& Import) {
    Import->SourceButtons[Source]->click();
    if (!ChooseFirstAlbum(Import))
      return;
    QTest::mouseClick(Import->ButtonLoadAlbum, Qt::LeftButton); // waits for the track list
    TAlbumWindow album = Import ? Import->AlbumWindow() : nullptr;
    if (!album || !QTest::qWaitForWindowExposed(album)) {
      ADD_FAILURE() << "no album information window";
      if (Import)
        Import->ButtonCancel->click();
      return;
    }
    Use(Import, album);
    if (album && album->isVisible())
      album->close();
    if (Import && Import->isVisible())
      Import->ButtonCancel->click();
  };
}

} // namespace lytest
