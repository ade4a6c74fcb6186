#include "browser/locked_profile.h"

#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "browser/request_filter.h"

namespace quorvane {
namespace {

struct Setting {
  QWebEngineSettings::WebAttribute attribute;
  bool on;
};

// Each setting that a page's use could differ on from what a table reader
// needs, set whatever the engine's default.
constexpr Setting kSettings[] = {
    {QWebEngineSettings::JavascriptEnabled, true},  // tables built by scripts are read
    // A page opened from a file reads no other file, and nothing from the
    // web: the text it read would go into a poll that is pasted on a wiki.
    {QWebEngineSettings::LocalContentCanAccessFileUrls, false},
    {QWebEngineSettings::LocalContentCanAccessRemoteUrls, false},
    {QWebEngineSettings::AllowRunningInsecureContent, false},
    // No window, no full screen, no focus taken, no clipboard.
    {QWebEngineSettings::JavascriptCanOpenWindows, false},
    {QWebEngineSettings::AllowWindowActivationFromJavaScript, false},
    {QWebEngineSettings::FullScreenSupportEnabled, false},
    {QWebEngineSettings::JavascriptCanAccessClipboard, false},
    {QWebEngineSettings::JavascriptCanPaste, false},
    // Drawing, playing, plug-ins and devices: none of them makes a table's text.
    {QWebEngineSettings::WebGLEnabled, false},
    {QWebEngineSettings::Accelerated2dCanvasEnabled, false},
    {QWebEngineSettings::PluginsEnabled, false},
    {QWebEngineSettings::PdfViewerEnabled, false},
    {QWebEngineSettings::PlaybackRequiresUserGesture, true},
    {QWebEngineSettings::ScreenCaptureEnabled, false},
    {QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false},
    {QWebEngineSettings::WebRTCPublicInterfacesOnly, true},
    // The page's icon is fetched by the engine itself, past the request
    // filter: it is never shown.
    {QWebEngineSettings::AutoLoadIconsForPage, false},
    {QWebEngineSettings::TouchIconsEnabled, false},
    // No lookups or pings beyond what the page itself loads.
    {QWebEngineSettings::DnsPrefetchEnabled, false},
    {QWebEngineSettings::HyperlinkAuditingEnabled, false},
    // A file dropped on the control in the window would be loaded in it.
    {QWebEngineSettings::NavigateOnDropEnabled, false},
};

// Whether `url` names a whole site: the engine asks about a site's storage
// (IndexedDB, the Cache API, Web SQL, service workers, local storage) with
// the sites of the page and of its top frame, and about cookies with the
// addresses that they go with.
bool IsSite(const QUrl& url) {
  return (url.path().isEmpty() || url.path() == u"/") && !url.hasQuery() && !url.hasFragment();
}

}  // namespace

void LockProfile(QWebEngineProfile& profile) {
  QWebEngineSettings& settings = *profile.settings();
  for (const Setting& setting : kSettings) settings.setAttribute(setting.attribute, setting.on);
  // A link to mailto: and the like would start another program.
  settings.setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
  profile.setUrlRequestInterceptor(new RequestFilter(&profile));
  // A page stores nothing: what it would keep (hundreds of megabytes, in the
  // memory of an off-the-record profile) cannot change a table's text. A
  // site's storage is refused; so are the cookies of the page at a site's
  // root, which the engine asks about the same way.
  profile.cookieStore()->setCookieFilter([](const QWebEngineCookieStore::FilterRequest& request) {
    return !(IsSite(request.origin) && IsSite(request.firstPartyUrl));
  });
  // And what the profile would put on disk even off the record (the empty
  // folder of its quotas) has nowhere to go: a folder that cannot be made.
  profile.setPersistentStoragePath(QStringLiteral("/dev/null/quorvane"));
}

}  // namespace quorvane
