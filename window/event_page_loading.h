// The window's one state as the event page loads, and how each of the
// browser control's notifications moves it. The window draws everything that
// depends on it (the button, the control's visibility, the box's placeholder
// and the notice of the renderer's end) from this state alone, so none of
// them can disagree.
#pragma once

#include <QtGlobal>

namespace quorvane {

enum class PageState {
  Created,  // the window as made: "作成" on, the control shown and empty
  Loading,  // the page loads: "作成" off, the control shown
  Failed,   // the first load failed: "作成" off, the control shows its error
  Ready,    // a page loaded and was read: "作成" on, the control hidden
  Ended,    // the renderer ended: nothing is left to read, nothing to show
};

// The state after Form_Load has asked the control for the page. A ready
// notification during that call stands.
PageState AfterLoad(PageState state);

// A notification with equal values is a ready one, whatever they are; any
// other tells that a page loads, which changes only a window that has not
// yet got a page.
PageState AfterProgress(PageState state, qint32 progress, qint32 progressMax);

// A failed load is told until a load succeeds; once the page was ready, it
// stays usable.
PageState AfterLoadFailed(PageState state);

}  // namespace quorvane
