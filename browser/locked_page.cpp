#include "browser/locked_page.h"

#include <QAuthenticator>
#include <QFile>
#include <QWebEngineCookieStore>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "browser/engine_version.h"
#include "browser/request_filter.h"

#if QUORVANE_ENGINE_ASKS_THROUGH_QWEBENGINEPERMISSION
#include <QWebEnginePermission>
#else
#include <QWebEngineQuotaRequest>
#endif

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

LockedPage::LockedPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {
  scripts().insert(DocumentScript(QStringLiteral("page_guard"), QWebEngineScript::ApplicationWorld));
  scripts().insert(DocumentScript(QStringLiteral("page_storage"), QWebEngineScript::MainWorld));
  scripts().insert(DocumentScript(QStringLiteral("page_connections"), QWebEngineScript::MainWorld));
#if QUORVANE_ENGINE_ASKS_THROUGH_QWEBENGINEPERMISSION
  connect(this, &QWebEnginePage::permissionRequested, this, [](QWebEnginePermission permission) { permission.deny(); });
#else
  connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
    setFeaturePermission(origin, feature, PermissionDeniedByUser);
  });
  connect(this, &QWebEnginePage::quotaRequested, this, [](QWebEngineQuotaRequest request) { request.reject(); });
#endif
  // A server or proxy that asks for a password gets none, once: left
  // unanswered, the engine would ask again with an empty one, dozens of
  // times. Its answer, HTTP 401 or 407, is the load's failure.
  const auto giveNoPassword = [](const QUrl&, QAuthenticator* authenticator) { *authenticator = QAuthenticator(); };
  connect(this, &QWebEnginePage::authenticationRequired, this, giveNoPassword);
  connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
          [](const QUrl&, QAuthenticator* authenticator, const QString&) { *authenticator = QAuthenticator(); });
  connect(this, &QWebEnginePage::fullScreenRequested, this,
          [](QWebEngineFullScreenRequest request) { request.reject(); });
  connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
          [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
  connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
          [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
}

QWebEngineScript LockedPage::DocumentScript(const QString& name, quint32 world) {
  QFile file(QStringLiteral(":/quorvane/%1.js").arg(name));
  if (!file.open(QIODevice::ReadOnly)) qFatal("missing resource %s.js", qPrintable(name));
  QWebEngineScript script;
  script.setName(name);
  script.setSourceCode(QString::fromUtf8(file.readAll()));
  script.setWorldId(world);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setRunsOnSubFrames(true);
  return script;
}

LockedPage::Place LockedPage::PlaceOf(const QUrl& url) {
  const QString scheme = url.scheme();
  if (scheme == u"http" || scheme == u"https") return Place::Web;
  if (scheme == u"file") return Place::Files;
  return Place::Nowhere;
}

bool LockedPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  if (!isMainFrame) return true;      // frames load as in any page
  if (type == NavigationTypeTyped) {  // the tool's own load
    place_ = PlaceOf(url);
    return place_ != Place::Nowhere;
  }
  // A page from the web goes on within the web: its links, redirects,
  // scripts and refreshes. A page from a file stays: it may load nothing
  // from the web, and the engine lets it load no file (not even itself
  // again), so it is kept in view rather than an error page.
  const bool goes = place_ == Place::Web && PlaceOf(url) == Place::Web;
  if (!goes) emit NavigationRefused(url);
  return goes;
}

}  // namespace quorvane
