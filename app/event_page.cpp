/*
 * Turns the event page macro, necessarily a string literal, into a QString.
 */
#include "app/event_page.h"

namespace quorvane {

QString EventPageUrl() { return QStringLiteral(QUORVANE_EVENT_PAGE_URL); }

}  // namespace quorvane
