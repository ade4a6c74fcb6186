// Put into every document of the page, frames too, in the page's own world
// when the document is created, before any script of the page runs.
//
// WebRTC connects where no request shows it: TURN over TCP or TLS carries
// what the page puts in its user name past the request filter and the
// page's connection policy, and the engine's switches leave it that way.
// The page's world has no peer connection at all, so it makes none, and no
// data channel either; the tool reads no sound or video, so nothing that a
// table needs goes with it.
(() => {
  const kNames = ['RTCPeerConnection', 'webkitRTCPeerConnection'];
  const forget = (world) => {
    for (const name of kNames) delete world[name];
  };
  forget(window);
  // The blank document that a frame holds until it loads one of its own is
  // given none of the tool's scripts, but it tells its load to the frame's
  // element at once, as the frame is put in the document, before the
  // page's script that put it there goes on.
  const frameWindow = [HTMLIFrameElement, HTMLFrameElement, HTMLObjectElement].map(
      (type) => [type, Object.getOwnPropertyDescriptor(type.prototype, 'contentWindow').get]);
  const call = Function.prototype.call.bind(Function.prototype.call);
  const onLoad = (event) => {
    for (const [type, get] of frameWindow) {
      if (!(event.target instanceof type)) continue;
      const world = call(get, event.target);
      if (world) {
        try {
          forget(world);
        } catch (error) {}  // another site's
      }
    }
  };
  addEventListener('load', onLoad, true);
  document.addEventListener('load', onLoad, true);
  // A frame in a shadow tree tells its load there alone.
  const attachShadow = Element.prototype.attachShadow;
  Element.prototype.attachShadow = function(...options) {
    const root = call(attachShadow, this, ...options);
    root.addEventListener('load', onLoad, true);
    return root;
  };
})();
