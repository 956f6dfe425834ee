#pragma once
// One album found on the web (tracktype, Discogs or an Amazon store).

#include <QString>
#include <QStringList>

#include <optional>

struct TAlbumData {
  bool DiscogsMasterRelease = false;
  QString Artist;
  QString Album;
  QString Year;
  QString Genre;
  QString ReleaseLabel;
  QString Comment;
  QString ImageURL; // tracktype, before its track list: category "+" disc id
  QString AlbumURL;
  QString DiscogsResourceUrl;
  // Present once the track list is known; one line per track.
  std::optional<QStringList> TracksTitles;
  std::optional<QStringList> TracksDurations;
  QString FullAlbumDuration;
  QString CoverSize;
  QString BuyAlbumText;
  QString CatalogNumber;
  bool Loaded() const { return TracksTitles.has_value(); }
};
