#include "browser/locked_page.h"

#include <QAuthenticator>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScriptCollection>

#include "browser/engine_version.h"
#include "browser/tool_scripts.h"

#if QUORVANE_ENGINE_ASKS_THROUGH_QWEBENGINEPERMISSION
#include <QWebEnginePermission>
#else
#include <QWebEngineQuotaRequest>
#endif

namespace quorvane {

LockedPage::LockedPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {
  scripts().insert(ToolScript(QStringLiteral("page_guard"), QWebEngineScript::ApplicationWorld, true));
  scripts().insert(ToolScript(QStringLiteral("page_storage"), QWebEngineScript::MainWorld, true));
  scripts().insert(ToolScript(QStringLiteral("page_connections"), QWebEngineScript::MainWorld, true));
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
