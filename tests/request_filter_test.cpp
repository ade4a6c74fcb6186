// What the browser control fetches of a page, on the real engine: whatever
// can make or change a table's text, and nothing else. The pages' resources
// are served on 127.0.0.1, each a while after it is asked for.

#include "engine_test_main.h"
#include "expected_snippet.h"
#include "http_test_server.h"
#include "timeouts.h"
#include "tool_process.h"
#include "window_fixture.h"

using namespace quorvane;
using namespace quorvane::testing;

namespace {

constexpr int kAnswerMs = 250;  // how long each resource takes to answer

struct Resource {
  QByteArray path;
  QByteArray contentType;
  QByteArray body;
  bool fetched;  // whether the control asks for it
};

// The resources of decorated.html.
const QList<Resource> kResources{
    {"/r/hide.css", "text/css", "th.hidden { display: none; }", true},
    {"/r/table.js", "text/javascript",
     "document.getElementById('here').innerHTML = '<table><tr><th>対象</th></tr><tr><td>赤組</td></tr></table>';",
     true},
    {"/r/choice.txt", "text/plain; charset=utf-8", "白組", true},
    {"/r/frame.html", "text/html; charset=utf-8", "<p>枠の中", true},
    {"/r/icon.png", "image/png", HttpTestServer::Png(), false},
    {"/r/background.png", "image/png", HttpTestServer::Png(), false},
    {"/r/prize.png", "image/png", HttpTestServer::Png(), false},
    {"/r/poster.png", "image/png", HttpTestServer::Png(), false},
    {"/r/banner.woff2", "font/woff2", QByteArray(2048, 'f'), false},
    {"/r/movie.mp4", "video/mp4", QByteArray(2048, 'v'), false},
    {"/r/jingle.mp3", "audio/mpeg", QByteArray(2048, 'a'), false},
    {"/r/next.html", "text/html; charset=utf-8", "<p>次のページ", false},
    {"/r/beacon", "text/plain", {}, false},
    // <object> and <embed>, whatever they hold, and a frame of a picture.
    {"/r/drawing.svg", "image/svg+xml", "<svg xmlns='http://www.w3.org/2000/svg'><text>図</text></svg>", false},
    {"/r/inset.html", "text/html; charset=utf-8", "<p>はめ込み", false},
    {"/r/embedded.svg", "image/svg+xml", "<svg xmlns='http://www.w3.org/2000/svg'><text>図</text></svg>", false},
    {"/r/embedded.html", "text/html; charset=utf-8", "<p>はめ込み", false},
    {"/r/framed.png", "image/png", HttpTestServer::Png(), false},
    {"/favicon.ico", "image/png", HttpTestServer::Png(), false},
};

// A frame whose address does not tell that it is a picture: it is asked for,
// and once its answer shows what it is, not waited for. Its body never ends.
HttpTestServer::Reply EndlessPicture() {
  HttpTestServer::Reply reply;
  reply.contentType = "image/png";
  reply.body = HttpTestServer::Png();
  reply.neverEnds = true;
  return reply;
}

// The choice list of decorated.html: its own table, the one its script
// builds and fills in from what it fetched; the table whose keyword its
// style sheet hides is none.
const QString kDecoratedChoices = QStringLiteral("初級,赤組,白組");

}  // namespace

class RequestFilterTest : public QObject {
  Q_OBJECT

 private:
  HttpTestServer server_;

 private slots:
  void initTestCase() {
    for (const char* page : {"decorated.html", "image_handlers.html"}) server_.ServePage(QString::fromLatin1(page));
    for (const Resource& resource : kResources) {
      HttpTestServer::Reply reply;
      reply.contentType = resource.contentType;
      reply.body = resource.body;
      reply.delayMs = kAnswerMs;
      server_.Serve(resource.path, reply);
    }
    server_.Serve("/r/photo", EndlessPicture());
    server_.Serve("/r/loaded", HttpTestServer::Reply{});
  }

  void theControlFetchesOnlyWhatCanChangeATable() {
    ShownWindowFixture<WebEngineBrowser> f;
    f.Load(server_.Url("/decorated.html"));
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    for (const Resource& resource : kResources)
      if (resource.fetched) QVERIFY2(server_.Requests(resource.path) > 0, resource.path);
    QTRY_VERIFY_WITH_TIMEOUT(server_.Requests("/r/loaded") > 0, kLoadTimeoutMs);
    for (const Resource& resource : kResources)
      if (!resource.fetched) QVERIFY2(server_.Requests(resource.path) == 0, resource.path);
    QCOMPARE(f.Run(), ExpectedSnippet(kDecoratedChoices, QStringLiteral("\n")));
    QVERIFY(f.errors.empty());
  }

  void printGivesTheSameSnippet() {
    const ToolOutcome outcome = RunTool({"--print", "--url", server_.Url("/decorated.html")});
    QVERIFY2(outcome.status == 0, outcome.err);
    QCOMPARE(QString::fromUtf8(outcome.out), ExpectedSnippet(kDecoratedChoices));
    QTest::qWait(1000);  // an icon asked for after the markup was written would be asked for by now
    for (const Resource& resource : kResources)
      if (!resource.fetched) QVERIFY2(server_.Requests(resource.path) == 0, resource.path);
  }

  // A document that is no HTML (SVG, XML) is guarded as well: its <object>
  // and <embed> load nothing.
  void aDocumentOfAnyKindLoadsNoObject_data() {
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("root");
    QTest::newRow("SVG") << QByteArray("image/svg+xml")
                         << QByteArray("svg xmlns='http://www.w3.org/2000/svg' width='400' height='400'");
    QTest::newRow("XML") << QByteArray("application/xml") << QByteArray("document xmlns='urn:x-quorvane:test'");
  }
  void aDocumentOfAnyKindLoadsNoObject() {
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, root);
    const QByteArray tag = root.left(root.indexOf(' '));
    const QByteArray xhtml = "xmlns='http://www.w3.org/1999/xhtml'";
    HttpTestServer::Reply page;
    page.contentType = contentType;
    page.body = "<?xml version='1.0'?><" + root + ">" +
                (tag == "svg" ? "<foreignObject width='400' height='400'>" : "") + "<div " + xhtml +
                "><object data='/x/object.html' type='text/html' width='100' height='100'></object>" +
                "<embed src='/x/embed.html' type='text/html' width='100' height='100'/>" +
                // Once all of it has loaded, the page says so.
                "<script>addEventListener('load', () => fetch('/x/loaded'))</script></div>" +
                (tag == "svg" ? "</foreignObject>" : "") + "</" + tag + ">";
    const QByteArray path = "/x/page-" + tag;
    server_.Serve(path, page);
    for (const char* inset : {"/x/object.html", "/x/embed.html"})
      server_.Serve(inset, HttpTestServer::Html("<p>はめ込み"));
    server_.Serve("/x/loaded", HttpTestServer::Reply{});
    const int objects = server_.Requests("/x/object.html"), embeds = server_.Requests("/x/embed.html");
    const int loaded = server_.Requests("/x/loaded");
    ShownWindowFixture<WebEngineBrowser> f;
    f.Load(server_.Url(path));
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(server_.Requests("/x/loaded") > loaded, kLoadTimeoutMs);
    QCOMPARE(server_.Requests(path), 1);
    QCOMPARE(server_.Requests("/x/object.html"), objects);
    QCOMPARE(server_.Requests("/x/embed.html"), embeds);
  }

  // The image that is not fetched fails before the page is ready, and its
  // error handler has built the table by then.
  void aTableBuiltByAnImagesHandler() {
    const QString choices = QStringLiteral("画像なし");
    const ToolOutcome outcome = RunTool({"--print", "--url", server_.Url("/image_handlers.html")});
    QVERIFY2(outcome.status == 0, outcome.err);
    QCOMPARE(QString::fromUtf8(outcome.out), ExpectedSnippet(choices));

    ShownWindowFixture<WebEngineBrowser> f;
    f.Load(server_.Url("/image_handlers.html"));
    QTRY_VERIFY_WITH_TIMEOUT(f.Ready(), kLoadTimeoutMs);
    QCOMPARE(f.Run(), ExpectedSnippet(choices, QStringLiteral("\n")));
  }
};

QUORVANE_ENGINE_TEST_MAIN(RequestFilterTest)

#include "request_filter_test.moc"
