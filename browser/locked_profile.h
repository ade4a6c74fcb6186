// The settings of the browser control's profile. The tool loads pages from
// the web and runs their scripts, on an engine that is years behind
// Chromium's fixes, only to read their tables: a page may build and change
// its tables with its scripts, and may do nothing else that a table reader
// has no use for. What each page may do on its own is LockedPage's.
#pragma once

class QWebEngineProfile;

namespace quorvane {

// Sets on `profile`, for each of its pages, what a page may not do, and
// leaves out of what it fetches whatever cannot change a table
// (RequestFilter).
void LockProfile(QWebEngineProfile& profile);

}  // namespace quorvane
