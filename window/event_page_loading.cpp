/*
 * Computes the next page state from the current one and keeps nothing itself; the caller must
 * store the result.
 */
#include "window/event_page_loading.h"

namespace quorvane {

PageState AfterLoad(PageState state) { return state == PageState::Created ? PageState::Loading : state; }

PageState AfterProgress(PageState state, qint32 progress, qint32 progressMax) {
  // Checked before the state, so even Failed or Ended becomes Ready.
  if (progress == progressMax) return PageState::Ready;
  return state == PageState::Created ? PageState::Loading : state;
}

PageState AfterLoadFailed(PageState state) {
  return state == PageState::Ready || state == PageState::Ended ? state : PageState::Failed;
}

}  // namespace quorvane
