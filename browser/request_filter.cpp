#include "browser/request_filter.h"

#include <algorithm>

namespace quorvane {

bool RequestFilter::Refuses(QWebEngineUrlRequestInfo::ResourceType type) {
  return std::ranges::find(kRefused, type) != kRefused.end();
}

void RequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info) {
  if (Refuses(info.resourceType())) info.block(true);
}

}  // namespace quorvane
