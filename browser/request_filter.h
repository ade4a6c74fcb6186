// What the browser control does not fetch: the requests whose answers cannot
// change the text of a table, refused for every page of the control's
// profile, and every request of a page opened from a file but its own load.
// A refused image or font fails at once, as one that is missing would, so
// the page is ready as soon as its document, frames, scripts and style
// sheets are in. What a request does not tell (that an <object> asks for
// it, that a frame's answer is a picture) page_guard.js refuses.
#pragma once

#include <QWebEngineUrlRequestInterceptor>
#include <array>

namespace quorvane {

class RequestFilter final : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT

 public:
  // The resource types refused, each with why a table cannot need it.
  // Documents, frames, scripts, style sheets, workers and script requests
  // (XHR, fetch) are not among them: each can make or change a table.
  static constexpr std::array kRefused{
      QWebEngineUrlRequestInfo::ResourceTypeImage,           // <img>, CSS backgrounds: no text
      QWebEngineUrlRequestInfo::ResourceTypeFavicon,         // the page's icon
      QWebEngineUrlRequestInfo::ResourceTypeMedia,           // <video>, <audio>
      QWebEngineUrlRequestInfo::ResourceTypeFontResource,    // web fonts draw the text, they do not make it
      QWebEngineUrlRequestInfo::ResourceTypePing,            // <a ping>, beacons: nothing comes back
      QWebEngineUrlRequestInfo::ResourceTypePrefetch,        // for a later page
      QWebEngineUrlRequestInfo::ResourceTypeObject,          // <object>, <embed>: plug-ins
      QWebEngineUrlRequestInfo::ResourceTypePluginResource,  // what a plug-in asks for
  };

  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

  // The endings of the addresses of pictures, sounds, videos and fonts,
  // which a frame is refused too: such a frame holds no text.
  static constexpr std::array<const char*, 30> kNoTextEndings{
      ".png", ".apng", ".jpg", ".jpeg", ".jfif", ".gif",   ".webp", ".avif", ".bmp", ".ico",
      ".svg", ".svgz", ".tif", ".tiff", ".woff", ".woff2", ".ttf",  ".otf",  ".eot", ".mp3",
      ".wav", ".ogg",  ".oga", ".flac", ".m4a",  ".mp4",   ".m4v",  ".webm", ".ogv", ".mov",
  };

  // Whether a request of `type` is refused.
  static bool Refuses(QWebEngineUrlRequestInfo::ResourceType type);
  // Whether a request of `type` for `url`, made for a page whose address is
  // `firstParty`, is refused.
  static bool Refuses(QWebEngineUrlRequestInfo::ResourceType type, const QUrl& url, const QUrl& firstParty);

  void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

}  // namespace quorvane
