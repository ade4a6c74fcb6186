// The page that the tool opens when no other is named.
#pragma once

#include <QString>

namespace quorvane {

// The address of the event page, fixed when the tool is built.
QString EventPageUrl();

}  // namespace quorvane
