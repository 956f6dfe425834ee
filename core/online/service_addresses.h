#pragma once
// The addresses of the maker's web server and the program's own registration
// with the online services. They belong to a build (set when it is
// configured), never to the source: empty values hide the update commands and
// leave the services to the user's own keys.

#include <QString>
#include <QUrl>

QString UpdateVersionFileUrl(); // the five-line version file
QString ProductPageUrl();       // the product's web page
QString UpdateFeedUrl();        // the product's news feed
QString ContactMailAddress();   // the maker's contact e-mail address
QString BuiltInDiscogsConsumerKey();
QString BuiltInDiscogsConsumerSecret();

// The Discogs API and web site.
QString DefaultDiscogsApiBase(); // "https://api.discogs.com"
QString DefaultDiscogsWebBase(); // "https://www.discogs.com"

// True for an absolute http or https address with a host: the only kind the
// program hands to the browser or the transfer.
bool IsWebAddress(const QUrl& Url);
bool IsWebAddress(const QString& Url);
