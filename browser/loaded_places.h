// The places whose pages the tool loads and reads: the web (http, https) and
// files. The command line, the page's own moves and the reading of what a
// load showed all go by this one list.
#pragma once

#include <QStringView>
#include <QUrl>

namespace quorvane {

enum class Place { Nowhere, Web, Files };

// `scheme` as QUrl gives it, in lower case.
inline Place PlaceOfScheme(QStringView scheme) {
  if (scheme == u"http" || scheme == u"https") return Place::Web;
  if (scheme == u"file") return Place::Files;
  return Place::Nowhere;
}

inline Place PlaceOf(const QUrl& url) { return PlaceOfScheme(url.scheme()); }

}  // namespace quorvane
