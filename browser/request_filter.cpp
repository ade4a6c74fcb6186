/*
 * Blocks requests by type, by the page that makes them and by address. interceptRequest passes all
 * three to the longer Refuses, which tries them in that order; a request that none of them refuses
 * goes on untouched.
 */
#include "browser/request_filter.h"

#include <algorithm>

namespace quorvane {

bool RequestFilter::Refuses(QWebEngineUrlRequestInfo::ResourceType type) {
  return std::ranges::find(kRefused, type) != kRefused.end();
}

bool RequestFilter::Refuses(QWebEngineUrlRequestInfo::ResourceType type, const QUrl& url, const QUrl& firstParty) {
  if (Refuses(type)) return true;
  // A page from a file reaches nothing, WebSockets included: only the tool
  // loads it.
  if (firstParty.isLocalFile()) return type != QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
  if (type != QWebEngineUrlRequestInfo::ResourceTypeSubFrame) return false;
  // The path leaves out the query: a frame at /a.PNG?x=1 is refused, one at /view?f=a.png is not.
  const QString path = url.path();
  return std::ranges::any_of(
      kNoTextEndings, [&](const char* ending) { return path.endsWith(QLatin1String(ending), Qt::CaseInsensitive); });
}

void RequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info) {
  if (Refuses(info.resourceType(), info.requestUrl(), info.firstPartyUrl())) info.block(true);
}

}  // namespace quorvane
